#pragma once

#include "frame.h"

namespace sarvek::ui {

class LinkLabel;

// Who made the software and how to reach the maker, with links to the site, e-mail and news
// channel.
class AboutFrame : public Frame
{
    Q_OBJECT

public:
    explicit AboutFrame(QWidget *parent = nullptr);

    LinkLabel *siteLink() const { return mSite; }
    LinkLabel *mailLink() const { return mMail; }
    LinkLabel *channelLink() const { return mChannel; }

private:
    LinkLabel *mSite = nullptr;
    LinkLabel *mMail = nullptr;
    LinkLabel *mChannel = nullptr;
};

} // namespace sarvek::ui
