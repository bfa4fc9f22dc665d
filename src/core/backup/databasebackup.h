#pragma once

#include <QString>

#include <functional>

namespace sarvek {

class Database;

// Backup and restore of the whole database file. A backup is a consistent copy of the live
// file as it was when the backup began, also while this or another connection keeps writing;
// it lands in the chosen folder as "SarvekTaxInvoice.bak", replacing an earlier one only once
// it is complete. A restore installs such a copy only after it proved to be a sound database
// of this program, and only while no other program has the database open: what another
// program saved is never replaced behind its back, and none can write to a file that is no
// longer the database. It brings the replaced data back when the restored file does not open.
// Every failure is a DbError with the engine's or the file system's message;
// DbError::OpenElsewhere when another program has the database open, DbError::DiskFull when
// the disk had no room for the copy. The copies are readable by their owner only.
class DatabaseBackup
{
public:
    // Work done so far and in all (pages for a backup, bytes for a restore); called after
    // each step, last with done == total.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The backup file of `folder`.
    static QString backupFilePath(const QString &folder);

    // Copies the database of `db` (which stays open and usable) into `folder`.
    static void backup(const Database &db, const QString &folder, const Progress &progress = {});

    // Replaces the database of `db` with the backup file of `folder`. On success `db` is open
    // on the restored data; on any failure it is open on the data it had before.
    static void restore(Database &db, const QString &folder, const Progress &progress = {});

    // For tests: called with the live path once the restored file is in place, before the
    // connection opens on it. An empty function removes the hook.
    static void setRestoredFileHook(std::function<void(const QString &livePath)> hook);
    // For tests: the file that a restore's copy of the backup, meant for the staging file
    // `path` beside the live one, is written to instead; "/dev/full" gives it a full disk. An
    // empty function removes the hook.
    static void setStagingTargetHook(std::function<QString(const QString &path)> hook);
};

} // namespace sarvek
