/*
 * Builds the footer strip placed under a window: a fixed-height panel with a centred rights notice
 * in the house text colour and, beneath it, a clickable site name that opens SiteUrl through the
 * desktop's URL handler. The returned widget is owned by the given parent.
 */
#include "sitefooter.h"

#include "appstate.h"
#include "linklabel.h"
#include "theme.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace sarvek::ui {

QWidget *makeSiteFooter(QWidget *parent, int height)
{
    auto *footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    footer->setFixedHeight(height);
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(0);
    auto *notice = new QLabel(QStringLiteral("تمامی حقوق مادی و معنوی این نرم افزار برای سازنده آن محفوظ است."), footer);
    notice->setObjectName(QStringLiteral("lblRights"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::text)));
    auto *site = new LinkLabel(SiteName, footer);
    site->setObjectName(QStringLiteral("lblKestrum"));
    site->setAlignment(Qt::AlignCenter);
    // The lambda captures nothing, and the footer is the connection's context, so the connection
    // ends when the footer is destroyed.
    QObject::connect(site, &LinkLabel::clicked, footer, [] { QDesktopServices::openUrl(QUrl(SiteUrl)); });
    layout->addWidget(notice);
    layout->addWidget(site, 0, Qt::AlignHCenter);
    return footer;
}

} // namespace sarvek::ui
