/*
 * Shows the program's logo centred with a quick search box under it, both placed by hand whenever
 * the frame is shown or resized. Enter with text, or the button, runs search. search first asks
 * the database whether any document matches the text and shows an information box when none does.
 * Otherwise it stores the text in the shared application state, opens the search-result frame,
 * hands it the text when that frame was already open, and empties the box.
 */
#include "homeframe.h"

#include "appstate.h"
#include "dberror.h"
#include "documentsearch.h"
#include "framehost.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "productlogo.h"
#include "searchresultframe.h"
#include "uitexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace sarvek::ui {

namespace {
// The message showNoDocumentFound puts in its box.
const QString nothingFound = QStringLiteral("هیچ فاکتور/پیش فاکتوری یافت نشد.");
}

HomeFrame::HomeFrame(QWidget *parent)
    : Frame(parent)
    , mLogo(new ProductLogo(this))
    , mSearchPanel(new QWidget(this))
    , mSearch(new QLineEdit(mSearchPanel))
    , mSearchButton(new KsButton(QString(), mSearchPanel))
{
    mLogo->setFixedSize(350, 126);
    mSearchPanel->setObjectName(QStringLiteral("pnlSearch"));
    mSearchPanel->setFixedSize(300, 28);
    auto *row = new QHBoxLayout(mSearchPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    mSearch->setObjectName(QStringLiteral("edtSearch"));
    mSearch->setPlaceholderText(QStringLiteral("جستجوی سریع ..."));
    mSearch->setFixedHeight(27);
    mSearch->setFont(interfaceFont(13));
    mSearch->setStyleSheet(QStringLiteral("QLineEdit { color: %1; border: 1px solid #cfcfcf; padding: 0 6px; background: white; }"
                                          "QLineEdit:focus { border-color: %2; }")
                               .arg(css(colors::text), css(colors::selection)));
    // Caps the typed search text at 255 characters.
    mSearch->setMaxLength(255);
    mSearchButton->setObjectName(QStringLiteral("btnSearch"));
    mSearchButton->setAccessibleName(QStringLiteral("جستجو")); // shows only its glyph
    mSearchButton->setFixedSize(30, 27);
    mSearchButton->setFlat(true);
    mSearchButton->setColor(colors::red);
    mSearchButton->setHotColor(colors::red);
    mSearchButton->setDownColor(colors::paleRed);
    mSearchButton->setAnimate(false);
    mSearchButton->setLeftLabel({QString(), Icon::Search, Qt::white, Qt::white, Qt::white, true, 30});
    mSearchButton->setRightLabel({});
    row->addWidget(mSearch, 1);
    row->addWidget(mSearchButton); // the left end in right-to-left
    connect(mSearchButton, &KsButton::clicked, this, &HomeFrame::search);
    // Enter on an empty box does nothing, but the button runs search whatever the box holds.
    connect(mSearch, &QLineEdit::returnPressed, this, [this] {
        if (!mSearch->text().isEmpty())
            search();
    });
}

void HomeFrame::frameShown()
{
    place();
    // Focus goes to the box, so typing can begin as soon as the frame appears.
    mSearch->setFocus();
}

void HomeFrame::resizeEvent(QResizeEvent *e)
{
    Frame::resizeEvent(e);
    place();
}

void HomeFrame::place()
{
    // The logo a little above the middle of the frame, the search panel under it.
    const int block = mLogo->height() + 10 + mSearchPanel->height();
    // For example, with a frame 600 pixels high the block is 126 + 10 + 28 = 164, so top = (600 -
    // 164) / 2 - 20 = 198; qMax holds top at 0 when the frame is under about 204 pixels high.
    const int top = qMax(0, (height() - block) / 2 - 20);
    mLogo->move((width() - mLogo->width()) / 2, top);
    mSearchPanel->move((width() - mSearchPanel->width()) / 2, top + mLogo->height() + 10);
}

void showNoDocumentFound(MessageBox *box, QWidget *parent)
{
    // Every setting is made here before execute, so nothing set for an earlier message carries
    // over into this one.
    box->setAbortText({});
    box->setCaption(texts::warning);
    box->setMessageMode(MessageMode::Info);
    box->setMessageText(nothingFound);
    box->setOkText(texts::understood);
    box->execute(parent);
}

void HomeFrame::search()
{
    AppState &state = AppState::instance();
    try {
        // A database error is reported and ends the search before anything in the shared state
        // changes.
        if (!DocumentSearch(state.database).anyMatch(mSearch->text())) {
            showNoDocumentFound(msgBox(), window());
            return;
        }
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    // The text goes into the shared state before showFrame, so the results frame can read it
    // whether it is new or already open.
    state.searchText = mSearch->text();
    if (host()) {
        // Results still open from an earlier search show the new one.
        const bool open = host()->frame(QStringLiteral("frmSerachResult"));
        // frame() is asked before showFrame, because only a results frame that was already open
        // needs searchFor to switch to the new text.
        auto *results = qobject_cast<SearchResultFrame *>(host()->showFrame(QStringLiteral("frmSerachResult")));
        if (open && results)
            results->searchFor(state.searchText);
    }
    // The box is cleared only after a hand-over; when nothing is found or an error occurs, the
    // text stays so it can be corrected.
    mSearch->clear();
}

} // namespace sarvek::ui
