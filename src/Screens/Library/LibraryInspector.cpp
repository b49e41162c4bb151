/*
 * Shows the details and commands of the library's selected screenshot, or an empty state when
 * nothing is selected. The constructor builds the sections once; after that, the library and
 * search signals it follows lead to refresh(), which copies the selection into m_shot and refills
 * the sections from it. Button handlers, the name field and the timer read m_shot when they run,
 * so it is reset as soon as the selection ends. A typed name survives a refresh while the
 * screenshot's id and current name stay the same. A timer keeps the renamed time current while the
 * pane is visible.
 */
#include "Screens/Library/LibraryInspector.h"

#include "AppCore/LibraryModel.h"
#include "DesignSystem/Badges.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Library/LibraryEmptyState.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibraryPainting.h"
#include "Screens/Library/LibrarySymbols.h"
#include "Screens/Library/LibraryTexts.h"
#include "Screens/Library/LibraryViewState.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/ScreenshotLabels.h"
#include "Screens/Shared/ThumbnailLabel.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace screens {

namespace {

// A rounded control surface behind its children.
class GlassBox : public QWidget {
public:
    GlassBox(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius) {}

protected:
    // The radius is capped at half the height, so a low box gets round ends instead of an
    // impossible curve: a radius of 14 in a box 20 high is drawn as 10. The half-pixel inset keeps
    // an antialiased edge inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Light glass on the inspector's near-white surface needs its edge.
        paintControlGlass(painter,
                          design::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                              std::min<qreal>(m_radius, height() / 2.0)),
                          design::ResolvedAppearance::of(this));
    }

private:
    qreal m_radius;
};

// Plain text is set explicitly because a QLabel otherwise guesses the format, and a file name, tag
// or recognized text that looks like markup would be rendered instead of shown as written.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The tag chips in one row that never wraps: each chip keeps its own width
// and the row, as wide as the pane lets it be, cuts off those past its edge.
class ChipRow : public QWidget {
public:
    static constexpr int chipHeight = int(LibraryMetrics::chipHeight);
    static constexpr int chipPadding = int(design::Spacing::sm);
    static constexpr int spacing = int(design::Spacing::snug);

    explicit ChipRow(QWidget *parent) : QWidget(parent)
    {
        // With an ignored width the layout does not widen the pane for a long row of chips; the
        // row takes the width it is given and clips its children there.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(chipHeight);
    }

    // Replaces all chips. Each one is as wide as its label plus the padding on both sides, and x
    // carries the left edge of the next.
    void setTags(const QStringList &tags, const QFont &font)
    {
        // Only direct children are deleted: a chip deletes its own label, so a recursive search
        // would list that label too and delete it twice.
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        int x = 0;
        for (const QString &tag : tags) {
            auto *chip = new GlassBox(chipHeight / 2.0, this);
            auto *layout = new QHBoxLayout(chip);
            layout->setContentsMargins(chipPadding, 0, chipPadding, 0);
            QLabel *label = plainLabel(tag, chip);
            label->setFont(font);
            label->setObjectName(QStringLiteral("tagChip"));
            layout->addWidget(label);
            // Placed by hand and shown at once: the row may be on screen
            // already, where a new child stays hidden until told otherwise.
            chip->setGeometry(x, 0, label->sizeHint().width() + 2 * chipPadding, chipHeight);
            chip->show();
            // QRect::right() is the last pixel inside, hence the 1: a chip at 0 that is 40 wide
            // has right() 39, and the next starts at 40 plus the spacing.
            x = chip->geometry().right() + 1 + spacing;
        }
        // The loop leaves one spacing after the last chip, taken off here. Without tags x is 0 and
        // the difference negative, so the width is held at 0.
        m_width = std::max(0, x - spacing);
        updateGeometry();
    }

    QSize sizeHint() const override { return {m_width, chipHeight}; }

private:
    int m_width = 0;
};

QLabel *sectionHeader(QStringView text, QWidget *parent)
{
    QLabel *label = plainLabel(text.toString(), parent);
    label->setFont(design::font(design::TextStyle::caption, QFont::DemiBold));
    // A palette role rather than a fixed colour, so the label takes the secondary colour
    // applyPalette() puts into that role.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A word wider than the pane is cut at the pane's edge rather than widening
// everything in it.
void wrapWithinWidth(QLabel *label)
{
    // A fresh policy has height-for-width switched off, so it is turned on again; without it the
    // layout would not ask how tall the wrapped text gets at the width it is given.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

// The content is moved into the returned box, so hiding that box hides header and content
// together, as rebuildDetails() does for the text and the tags.
QWidget *headed(QStringView header, QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::snug));
    layout->addWidget(sectionHeader(header, box));
    layout->addWidget(content);
    return box;
}

} // namespace

// The order of calls matters. buildDetailsPane() makes m_details and the stack's second page,
// which the add functions and addCommands() build on; the sections appear in the order they are
// added. applyPalette() and refresh() touch widgets from all of them and so come last.
LibraryInspector::LibraryInspector(LibraryActions *actions, LibraryViewState *viewState, LibraryClock now,
                                   indexer::ThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_viewState(viewState), m_now(std::move(now)),
      m_thumbnails(thumbnails), m_stack(new QStackedWidget(this)), m_empty(new LibraryEmptyState(this))
{
    // One shot at a time: each timeout runs followRenamedTime(), which works out the next wait and
    // starts the timer again.
    m_renamedTimer.setSingleShot(true);
    connect(&m_renamedTimer, &QTimer::timeout, this, &LibraryInspector::followRenamedTime);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);
    m_empty->setContent(QStringLiteral("photo"), texts::noSelectionTitle.toString(),
                        texts::noSelectionMessage.toString());
    // Must be added first: refresh() selects the empty state as index 0 and the details as index
    // 1.
    m_stack->addWidget(m_empty);

    QVBoxLayout *details = buildDetailsPane();
    addThumbnail(details);
    addNameField(details);
    addOriginalName(details);
    addFacts(details);
    addSensitiveNote(details);
    addRecognizedText(details);
    addTags(details);
    addCommands();
    // Takes up the spare height, so that the sections stay together at the top of a tall pane.
    details->addStretch(1);
    followModel();
    // With nothing selected, refresh() returns before rebuildDetails() and its call to
    // applyPalette(), so the colours are set here as well.
    applyPalette();
    refresh();
}

QVBoxLayout *LibraryInspector::buildDetailsPane()
{
    // The commands stand under the scrolling details, so that they are in
    // reach at any window height, however long the text on screen.
    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_details = new QWidget(scroll);
    scroll->setWidget(m_details);
    // setWidget() turns the fill on; the pane's surface must show through.
    m_details->setAutoFillBackground(false);
    // The scroll area takes the spare height; the commands, added to this layout later without a
    // stretch, keep their own.
    pageLayout->addWidget(scroll, 1);
    m_stack->addWidget(page);

    auto *layout = new QVBoxLayout(m_details);
    const int padding = int(design::Spacing::lg);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(int(design::Spacing::lg));
    return layout;
}

void LibraryInspector::addThumbnail(QVBoxLayout *layout)
{
    m_thumbnail = new ThumbnailLabel(m_thumbnails, LibraryMetrics::inspectorThumbnailPixels,
                                     design::Radius::control, design::Metrics::thumbnailAspect, m_details);
    layout->addWidget(m_thumbnail);
}

void LibraryInspector::addNameField(QVBoxLayout *layout)
{
    auto *nameBox = new GlassBox(design::Radius::field, m_details);
    nameBox->setFixedHeight(int(design::Metrics::fieldHeight));
    auto *nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(int(design::Spacing::inset), 0, int(design::Spacing::inset), 0);
    m_name = new QLineEdit(nameBox);
    m_name->setFrame(false);
    m_name->setPlaceholderText(texts::namePlaceholder.toString());
    m_name->setAccessibleName(texts::nameAccessible.toString());
    m_name->setFont(design::Look::headline());
    m_name->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_name->setStyleSheet(QStringLiteral("background: transparent;"));
    // The extension stands beside the field, not in it, so the draft is only the stem of the name.
    m_extension = plainLabel({}, nameBox);
    m_extension->setForegroundRole(QPalette::PlaceholderText);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_extension);
    layout->addWidget(headed(texts::headerName, nameBox, m_details));
    // Only Return commits. Moving the focus elsewhere leaves the draft in the field without
    // renaming the file.
    connect(m_name, &QLineEdit::returnPressed, this, &LibraryInspector::commitRename);
}

void LibraryInspector::addOriginalName(QVBoxLayout *layout)
{
    m_original = plainLabel({}, m_details);
    const QFont mono = design::font(design::TextStyle::caption, std::nullopt, design::FontDesign::monospaced);
    m_original->setFont(mono);
    m_original->setWordWrap(true);
    // Comes after setWordWrap(), since it replaces the label's size policy as a whole.
    wrapWithinWidth(m_original);
    m_original->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_original->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(headed(texts::headerOriginalName, m_original, m_details));
}

void LibraryInspector::addFacts(QVBoxLayout *layout)
{
    m_factsBox = new QWidget(m_details);
    // The grid installs itself as the box's layout and is owned by it. It stays empty until
    // rebuildDetails(), which casts the layout back to a QGridLayout.
    new QGridLayout(m_factsBox);
    layout->addWidget(m_factsBox);
}

void LibraryInspector::addSensitiveNote(QVBoxLayout *layout)
{
    // The note is a label: the symbol on the first line, then the text.
    m_sensitive = new QWidget(m_details);
    auto *note = new QHBoxLayout(m_sensitive);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(int(design::Spacing::xs));
    m_sensitiveIcon = new QLabel(m_sensitive);
    // A square as high as one caption line, so the symbol lines up with the first line of the
    // note: a line height of 14 gives 14 by 14.
    m_sensitiveIcon->setFixedSize(QSize(1, 1) * QFontMetrics(design::Look::caption()).height());
    m_sensitiveText = plainLabel(texts::sensitiveNote.toString(), m_sensitive);
    m_sensitiveText->setWordWrap(true);
    m_sensitiveText->setFont(design::Look::caption());
    note->addWidget(m_sensitiveIcon, 0, Qt::AlignTop);
    note->addWidget(m_sensitiveText, 1);
    layout->addWidget(m_sensitive);
}

void LibraryInspector::addRecognizedText(QVBoxLayout *layout)
{
    auto *textGlass = new GlassBox(design::Radius::control, m_details);
    auto *textLayout = new QVBoxLayout(textGlass);
    const int inset = int(design::Spacing::inset);
    textLayout->setContentsMargins(inset, inset, inset, inset);
    m_text = plainLabel({}, textGlass);
    m_text->setWordWrap(true);
    wrapWithinWidth(m_text);
    m_text->setFont(design::Look::caption());
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setForegroundRole(QPalette::PlaceholderText);
    textLayout->addWidget(m_text);
    // The text is cut to its lines again whenever its width changes.
    m_text->installEventFilter(this);
    m_textBox = headed(texts::headerText, textGlass, m_details);
    layout->addWidget(m_textBox);
}

void LibraryInspector::addTags(QVBoxLayout *layout)
{
    m_chips = new ChipRow(m_details);
    m_tagsBox = headed(texts::headerTags, m_chips, m_details);
    layout->addWidget(m_tagsBox);
}

void LibraryInspector::addCommands()
{
    // Index 1 is the details page, so buildDetailsPane() must have run before this.
    m_commands = new QWidget(m_stack->widget(1));
    m_commands->setObjectName(QStringLiteral("inspectorCommands"));
    auto *commands = new QHBoxLayout(m_commands);
    const int padding = int(design::Spacing::lg);
    commands->setContentsMargins(padding, int(design::Spacing::sm), padding, padding);
    commands->setSpacing(int(design::Spacing::sm));
    m_renameAgain =
        new QPushButton(symbolIcon(QStringLiteral("sparkles")), texts::renameAgain.toString(), m_commands);
    m_renameAgain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_undo = new QPushButton(symbolIcon(QStringLiteral("arrow.uturn.backward")), texts::undo.toString(),
                             m_commands);
    m_reveal = new IconButton(
        QStringLiteral("folder"), texts::showInFolder.toString(),
        [this] {
            // The screenshot is looked up at the click, not captured when the button is made, so
            // the command acts on the current selection. The other two commands do the same.
            if (m_shot)
                m_actions->screenshotActions().revealInFinder(*m_shot);
        },
        m_commands);
    commands->addWidget(m_renameAgain, 1);
    commands->addWidget(m_undo);
    commands->addWidget(m_reveal);
    static_cast<QVBoxLayout *>(m_stack->widget(1)->layout())->addWidget(m_commands);

    connect(m_renameAgain, &QPushButton::clicked, this, [this] {
        if (m_shot)
            m_actions->screenshotActions().renameScreenshotAgain(*m_shot);
    });
    connect(m_undo, &QPushButton::clicked, this, [this] {
        if (m_shot)
            m_actions->screenshotActions().undoScreenshot(*m_shot);
    });
}

// Several of these signals may follow one user action. Repeated refreshes cost a rebuild but leave
// a draft alone, because refresh() resets it only for another screenshot or a changed name.
void LibraryInspector::followModel()
{
    appcore::LibraryModel *library = m_actions->library();
    for (auto signal :
         {&appcore::LibraryModel::selectionChanged, &appcore::LibraryModel::itemsChanged,
          &appcore::LibraryModel::cleanupCandidatesChanged, &appcore::LibraryModel::sectionChanged})
        connect(library, signal, this, &LibraryInspector::refresh);
    connect(library->search(), &appcore::SearchModel::resultsChanged, this, &LibraryInspector::refresh);
    connect(library->search(), &appcore::SearchModel::queryChanged, this, &LibraryInspector::refresh);
    connect(m_viewState, &LibraryViewState::renameFocusChanged, this, &LibraryInspector::takeFocusRequest);
}

// The stem as typed, whether or not it has been committed.
QString LibraryInspector::draft() const
{
    return m_name->text();
}

void LibraryInspector::refresh()
{
    const std::optional<store::Screenshot> shot = m_actions->library()->selectedScreenshot();
    if (!shot) {
        // Clearing the copy makes the command handlers and commitRename() do nothing, and facts()
        // and tagChips() answer empty, though the widgets keep their old contents.
        m_shot.reset();
        m_renamedTimer.stop();
        m_stack->setCurrentIndex(0);
        return;
    }
    // The draft starts again for another screenshot even when it carries the
    // same name, so a typed name never reaches the wrong file.
    const bool otherShot = !m_shot || m_shot->id != shot->id || m_shot->currentName != shot->currentName;
    // Stored only after the comparison above, which needs the previous screenshot, and before the
    // calls below, which read the new one. A change of tags alone keeps the draft; a finished
    // rename replaces it with the new stem.
    m_shot = shot;
    if (otherShot)
        resetDraft();
    rebuildDetails();
    m_stack->setCurrentIndex(1);
}

// Needs m_shot to be set. Fills the widgets built by the constructor; only the fact rows and the
// tag chips are created anew each time.
void LibraryInspector::rebuildDetails()
{
    const store::Screenshot &shot = *m_shot;
    m_thumbnail->setSource(shot.url(), shot.contentHash);
    const QString extension = libraryrules::nameExtension(QFileInfo(shot.path).fileName());
    m_extension->setText(extension.isEmpty() ? QString() : u'.' + extension);
    m_original->setText(shot.originalName);

    m_facts.clear();
    // The renamed time must stay the first fact: followRenamedTime() updates the first entry of
    // m_facts, and the loop below takes the value label of row 0 as m_renamedValue.
    m_facts.append({texts::factRenamed.toString(), renamedText()});
    if (shot.category)
        m_facts.append({texts::factCategory.toString(), design::CategoryBadge::capitalized(*shot.category)});
    if (shot.app)
        m_facts.append({texts::factApp.toString(), *shot.app});
    m_facts.append({texts::factFolder.toString(), folderText(shot.path)});
    // The size is listed only when both numbers are known; the other optional facts are left out
    // in the same way, so the rows have no gaps.
    if (shot.width && shot.height)
        m_facts.append(
            {texts::factSize.toString(),
             QString::number(*shot.width) + texts::sizeSeparator.toString() + QString::number(*shot.height)});

    auto *grid = static_cast<QGridLayout *>(m_factsBox->layout());
    // takeAt() hands over the layout item but deleting the item does not delete its widget, so
    // both are deleted. The label m_renamedValue pointed at goes too; the loop below sets it to
    // the new one before followRenamedTime() uses it.
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(int(design::Spacing::sm));
    grid->setVerticalSpacing(int(design::Spacing::xs));
    grid->setColumnStretch(1, 1);
    const QFont caption = design::Look::caption();
    for (int i = 0; i < m_facts.size(); ++i) {
        QLabel *label = plainLabel(m_facts.at(i).first, m_factsBox);
        label->setFont(caption);
        label->setForegroundRole(QPalette::PlaceholderText);
        // One line, shortened in the middle to the room the pane leaves it.
        auto *value = new ElidedLabel(m_facts.at(i).second, Qt::ElideMiddle, m_factsBox);
        value->setObjectName(QStringLiteral("factValue"));
        value->setFont(caption);
        // An ignored width lets a long value shrink to the column and be shortened instead of
        // widening the pane; the tooltip carries it in full.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        value->setToolTip(m_facts.at(i).second);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        if (i == 0)
            m_renamedValue = value;
    }
    // Starts the wait for the new screenshot's time; the one running until now was worked out from
    // the previous contents.
    followRenamedTime();

    m_sensitive->setVisible(!shot.sensitiveKinds.isEmpty());
    const QString text = m_actions->library()->recognizedText(shot);
    m_textBox->setVisible(!text.isEmpty());
    // The uncut text is kept, because showRecognizedText() cuts it afresh for each new width.
    m_fullText = text;
    showRecognizedText();

    const QStringList tags = splitTags(shot.tags);
    m_tagsBox->setVisible(!tags.isEmpty());
    static_cast<ChipRow *>(m_chips)->setTags(tags, caption);

    m_undo->setVisible(offersUndo());
    // Runs after the fact labels and chips are made, since it sets the palette on the widgets that
    // exist at that moment.
    applyPalette();
}

// Needs m_shot to be set. Without a processing time only the suffix remains, which may itself be
// empty.
QString LibraryInspector::renamedText() const
{
    const store::Screenshot &shot = *m_shot;
    return (shot.processedAt ? relativeTimeText(*shot.processedAt, m_now()) : QString()) +
           namerSuffix(shot.namerKind);
}

// Brings the renamed time up to date and sets the timer for the next moment its wording changes.
// Called after a rebuild, when the pane is shown and by the timer itself; stopping first leaves at
// most one wait pending.
void LibraryInspector::followRenamedTime()
{
    m_renamedTimer.stop();
    if (!m_shot || !m_renamedValue || m_facts.isEmpty())
        return;
    const QString text = renamedText();
    // The list and the label are changed together, so facts() agrees with what is on screen.
    if (text != m_facts.constFirst().second) {
        m_facts.first().second = text;
        m_renamedValue->setText(text);
        m_renamedValue->setToolTip(text);
    }
    // A hidden pane does not wait; showEvent() calls this again and catches up. Without a
    // processing time there is nothing to follow.
    if (!isVisible() || !m_shot->processedAt)
        return;
    const std::optional<qint64> wait = msecsUntilRelativeTimeChanges(*m_shot->processedAt, m_now());
    // Far-off changes are looked at again within a day; the timer counts in int.
    constexpr qint64 longestWait = 24LL * 3600 * 1000;
    // A day is 86,400,000 ms and fits an int, while 30 days, 2,592,000,000 ms, would not. A change
    // three days off thus wakes the timer after one day, finds the same text and waits again. No
    // value means no further wait.
    if (wait)
        m_renamedTimer.start(int(std::min(*wait, longestWait)));
}

QList<std::pair<QString, QString>> LibraryInspector::facts() const
{
    // m_facts still holds the last screenshot's rows after the selection ends, so m_shot decides
    // whether they count.
    return m_shot ? m_facts : decltype(m_facts)();
}

QStringList LibraryInspector::tagChips() const
{
    QStringList chips;
    // Read back from the labels that setTags() named "tagChip", including chips cut off at the
    // row's edge.
    for (const QLabel *label : m_chips->findChildren<QLabel *>(QStringLiteral("tagChip")))
        chips.append(label->text());
    return m_shot ? chips : QStringList();
}

// Undo is offered only for the two states in which a name has been given; rebuildDetails() hides
// the button in the others.
bool LibraryInspector::offersUndo() const
{
    return m_shot && (m_shot->status == store::ScreenshotStatus::named ||
                      m_shot->status == store::ScreenshotStatus::fallbackNamed);
}

// Pressing Return on an unedited name does nothing. Both sides of the comparison are stems, and
// the stem alone is passed on, without the extension.
void LibraryInspector::commitRename()
{
    if (!m_shot)
        return;
    if (m_name->text() == nameStem(m_shot->currentName))
        return;
    m_actions->screenshotActions().renameScreenshot(*m_shot, m_name->text());
}

// Runs when the request changes and again from showEvent(). A request made while the pane is
// hidden is left standing, so that it is taken once the pane appears.
void LibraryInspector::takeFocusRequest()
{
    if (!m_viewState->renameFocus() || !isVisible())
        return;
    // With nothing selected there is no field to take it: the focus stays
    // where it is rather than going to the hidden field, and the request ends.
    if (m_shot) {
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
    }
    // Ending the request keeps the next showEvent() from taking the focus a second time.
    m_viewState->setRenameFocus(false);
}

// Needs m_shot to be set. Setting the text in code does not emit returnPressed, so this never
// starts a rename.
void LibraryInspector::resetDraft()
{
    m_name->setText(nameStem(m_shot->currentName));
    // setText() leaves the cursor at the end, which scrolls a long name's
    // start out of the field.
    m_name->setCursorPosition(0);
}

void LibraryInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back into view (inspector shown again, section re-entered) drops
    // an edit that was never committed; a window restored from the taskbar
    // keeps it.
    if (!event->spontaneous() && m_shot)
        resetDraft();
    // Qt already reports the widget as visible during its show event, so the visibility checks in
    // these two calls pass. The focus comes after the draft is reset, because setText() would drop
    // the selection made by selectAll().
    followRenamedTime();
    takeFocusRequest();
}

void LibraryInspector::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nobody sees the time while the pane is hidden; showEvent() starts the wait again.
    m_renamedTimer.stop();
}

void LibraryInspector::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // applyPalette() sets palettes only on widgets inside the pane, not on the pane itself, so it
    // does not bring on this event again.
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

// Puts the current look's colours on the details and commands and redraws the symbols that are
// tinted with them. Runs after each rebuild and whenever the palette changes.
void LibraryInspector::applyPalette()
{
    const design::Look p = design::Look::of(this);
    QPalette inner = m_details->palette();
    inner.setColor(QPalette::WindowText, p.ink);
    inner.setColor(QPalette::Text, p.ink);
    inner.setColor(QPalette::PlaceholderText, p.secondary);
    for (QWidget *w : m_details->findChildren<QWidget *>() + m_commands->findChildren<QWidget *>())
        w->setPalette(inner);
    QPalette orange = inner;
    orange.setColor(QPalette::WindowText, p.orange);
    // Has to follow the loop, which gives this label the ordinary ink like the rest.
    m_sensitiveText->setPalette(orange);
    // Drawn at twice the size at least, so it stays sharp on dense screens.
    const qreal ratio = std::max<qreal>(2, devicePixelRatioF());
    QPixmap eye =
        symbolPixmap(QStringLiteral("eye.slash"), qRound(m_sensitiveIcon->width() * ratio), p.orange);
    // Tells Qt the pixmap is dense, so it is drawn at the label's size: for a 14-point icon on an
    // ordinary screen, 28 pixels shown as 14 points.
    eye.setDevicePixelRatio(ratio);
    m_sensitiveIcon->setPixmap(eye);
    m_renameAgain->setIcon(
        QIcon(symbolPixmap(QStringLiteral("sparkles"), LibraryMetrics::toolIconPixels, p.ink)));
    m_undo->setIcon(
        QIcon(symbolPixmap(QStringLiteral("arrow.uturn.backward"), LibraryMetrics::toolIconPixels, p.ink)));
}

void LibraryInspector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const design::Look p = design::Look::of(this);
    // The window background goes down first, so that any transparency in the surface colour blends
    // with it.
    painter.fillRect(rect(), p.windowBackground);
    painter.fillRect(rect(), p.surface);
}

// Lays the text out line by line and stops at the first line beyond maxLines. Text that fits is
// returned unchanged. A line break is replaced by a single character, so positions in the layout
// are also positions in the text.
QString LibraryInspector::firstLines(const QString &text, const QFont &font, int width, int maxLines)
{
    // Wrapped as the label wraps it: at word boundaries, a long word running on.
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Start of the latest line accepted. When one line too many turns up, this still points at the
    // last line allowed, from which the remainder is shortened.
    int lastStart = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines > maxLines) {
            layout.endLayout();
            if (text.mid(line.textStart()).trimmed().isEmpty()) {
                // Only blank lines are left out: no ellipsis for them.
                QString shown = text.left(line.textStart());
                while (!shown.isEmpty() && shown.back().isSpace())
                    shown.chop(1);
                return shown;
            }
            // The last line shown takes what is left, run together and ending in an ellipsis.
            QString rest = text.mid(lastStart);
            rest.replace(u'\n', u' ');
            // The ellipsis is added before shortening, so the line ends in one even when the
            // joined remainder fits: "a\nb\nc" in two lines becomes "a\nb c…" if there is room. A
            // longer remainder is cut to the width.
            const QString last = QFontMetrics(font).elidedText(rest + u'\u2026', Qt::ElideRight, width);
            return text.left(lastStart) + (last.endsWith(u'\u2026') ? last : last + u'\u2026');
        }
        lastStart = line.textStart();
    }
    layout.endLayout();
    return text;
}

void LibraryInspector::showRecognizedText()
{
    // Cut from m_fullText and not from the label, so that a wider pane brings text back. Before
    // the first layout the width may be 0, hence the minimum of 1.
    m_text->setText(firstLines(m_fullText, m_text->font(), std::max(1, m_text->contentsRect().width()),
                               recognizedTextLines));
}

bool LibraryInspector::eventFilter(QObject *watched, QEvent *event)
{
    // Only a change of width counts. Cutting the text can change the label's height and so resize
    // it again; reacting to that would repeat the work for nothing.
    if (watched == m_text && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() != m_text->width())
        showRecognizedText();
    return QWidget::eventFilter(watched, event);
}

// A missing or unknown kind gives an empty suffix, which leaves the time standing alone.
QString LibraryInspector::namerSuffix(const std::optional<QString> &namerKind)
{
    if (!namerKind)
        return {};
    if (*namerKind == u"imageAndText")
        return texts::suffixImageAndText.toString();
    if (*namerKind == u"textOnly")
        return texts::suffixText.toString();
    if (*namerKind == u"heuristic")
        return texts::suffixBasic.toString();
    if (*namerKind == u"manual")
        return texts::suffixManual.toString();
    return {};
}

QString LibraryInspector::folderText(const QString &path)
{
    QString folder = QFileInfo(path).path();
    const QString home = QDir::homePath();
    if (folder == home)
        return QStringLiteral("~");
    // The slash keeps a sibling folder from matching: with the home "/home/me",
    // "/home/me/Pictures" becomes "~/Pictures" while "/home/me2" stays whole.
    if (folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    return folder;
}

// Repeated or outer spaces make no empty tags: "red  blue " gives "red" and "blue". An empty
// string gives an empty list, which hides the tags section.
QStringList LibraryInspector::splitTags(const QString &tags)
{
    return tags.split(u' ', Qt::SkipEmptyParts);
}

} // namespace screens
