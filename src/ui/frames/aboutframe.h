#pragma once

#include "frame.h"

class QLabel;

namespace sarvek::ui {

class LinkLabel;

// Who made the software and how to reach the maker, with links to the site, e-mail and news
// channel, and the program's version.
class AboutFrame : public Frame
{
    Q_OBJECT

public:
    explicit AboutFrame(QWidget *parent = nullptr);

    LinkLabel *siteLink() const { return mSite; }
    LinkLabel *mailLink() const { return mMail; }
    LinkLabel *channelLink() const { return mChannel; }
    QLabel *versionLabel() const { return mVersion; }

private:
    LinkLabel *mSite = nullptr;
    LinkLabel *mMail = nullptr;
    LinkLabel *mChannel = nullptr;
    QLabel *mVersion = nullptr;
};

} // namespace sarvek::ui
