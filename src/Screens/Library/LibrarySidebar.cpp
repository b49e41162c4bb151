/*
 * Shows the library's sections as a painted list with a Settings button below, and turns clicks
 * and key presses into a change of the model's section. Data runs one way: rebuild() makes the
 * rows from the model's counts and the actions' folders, then one list item for each row, and the
 * delegate paints straight from those rows. The highlight is never kept here as a state of its
 * own: syncHighlight() reads it from the model each time. m_syncing marks the spans in which the
 * code itself moves the list's current item, so that those moves are not taken for the user's.
 */
#include "Screens/Library/LibrarySidebar.h"

#include "AppCore/LibraryModel.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibrarySymbols.h"
#include "Screens/Library/LibraryTexts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace screens {

using appcore::LibrarySection;

namespace {

// Each item carries the index of its row in the sidebar's rows, and the delegate and the slots
// look the row up by it. Rows and items must therefore be renewed together, as rebuild() does.
enum { RowIndexRole = Qt::UserRole + 1 };

// Shared by the rows and the Settings button, so that their symbols come out the same size.
constexpr int symbolSize = int(design::Metrics::symbol);
constexpr int inset = int(design::Spacing::sm);
// A row's title starts past its symbol, with the inset on both sides of it.
constexpr int titleIndent = int(design::Spacing::sm + design::Metrics::symbol + design::Spacing::sm);

// Used for a selected row and for the checked Settings button, so that both highlights look alike.
void paintSelection(QPainter &painter, const QRectF &rect, const design::Look &look)
{
    QPainterPath path;
    path.addRoundedRect(rect, design::Radius::selection, design::Radius::selection);
    painter.fillPath(path, design::withOpacity(look.accent, design::Opacity::selection));
}

// Paints a row: icon, title and the count at its end; a header in small caps.
class SidebarDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the sidebar and no copy of the rows, so a repaint after rebuild() shows
    // the new ones.
    SidebarDelegate(const LibrarySidebar *sidebar, QObject *parent)
        : QStyledItemDelegate(parent), m_sidebar(sidebar)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The height depends on whether the row has a section, the same test that paint() uses to
        // tell a header from a row.
        const auto &row = m_sidebar->rows().at(index.data(RowIndexRole).toInt());
        return {option.rect.width(),
                int(row.section ? LibraryMetrics::sidebarRowHeight : LibraryMetrics::sidebarHeaderHeight)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto &row = m_sidebar->rows().at(index.data(RowIndexRole).toInt());
        const design::Look p = design::Look::of(option.widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // One point apart from the next row.
        const int gap = int(design::Stroke::hairline);
        // The drawn area is narrower than the item by the inset on each side; everything below is
        // placed relative to it.
        const QRect r = option.rect.adjusted(inset, gap, -inset, -gap);
        if (!row.section) {
            painter->setFont(design::font(design::TextStyle::caption, QFont::DemiBold));
            painter->setPen(p.tertiary);
            // The top edge comes down by snug while the bottom stays, so the vertically centred
            // title drops by half that much.
            painter->drawText(r.adjusted(int(design::Spacing::xs), int(design::Spacing::snug), 0, 0),
                              Qt::AlignLeft | Qt::AlignVCenter, row.title);
            // This early return needs its own restore() to match the save() above.
            painter->restore();
            return;
        }
        // Reached by section rows only, so a header is never drawn as selected.
        if (option.state & QStyle::State_Selected)
            paintSelection(*painter, QRectF(r), p);
        const QColor tint = row.warningTint ? p.orange : p.accent;
        painter->drawPixmap(r.left() + inset, r.center().y() - symbolSize / 2,
                            symbolPixmap(row.symbol, symbolSize, tint));
        // The right edge still free for the title. A badge moves it left by its own width and one
        // inset: a count 20 pixels wide with an inset of 8 takes 28 from the title.
        int right = r.right() - inset;
        // A count of zero shows no badge, just like a row that has no count.
        if (row.count && *row.count >= 1) {
            QFont font = option.font;
            font.setStyleHint(QFont::Monospace);
            painter->setFont(font);
            painter->setPen(p.secondary);
            const QString text = QString::number(*row.count);
            const int w = painter->fontMetrics().horizontalAdvance(text);
            // Both ends of the span are included, hence the extra pixel: with right at 200 and w
            // at 24, the rectangle covers pixels 176 to 200, which is 25, and still ends at right.
            painter->drawText(QRect(right - w, r.top(), w + 1, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                              text);
            right -= w + inset;
        }
        // The badge may have left its own font on the painter. The row's font must be back before
        // the title is measured for eliding, or it would be cut at the wrong width.
        painter->setFont(option.font);
        painter->setPen(p.ink);
        const QRect title(r.left() + titleIndent, r.top(), right - r.left() - titleIndent, r.height());
        painter->drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(row.title, Qt::ElideRight, title.width()));
        painter->restore();
    }

private:
    const LibrarySidebar *m_sidebar;
};

// The Settings button: tinted while the settings page shows.
class SettingsButton : public QPushButton {
public:
    SettingsButton(QWidget *parent) : QPushButton(texts::settings.toString(), parent)
    {
        // As tall as a section row in the list above.
        setFixedHeight(int(LibraryMetrics::sidebarRowHeight));
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Replaces the button's own painting altogether, so the checked state, the symbol and the text
    // all have to be drawn here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const design::Look p = design::Look::of(this);
        if (isChecked())
            paintSelection(painter, QRectF(rect()), p);
        constexpr int padding = int(design::Spacing::inset);
        painter.drawPixmap(padding, height() / 2 - symbolSize / 2,
                           symbolPixmap(QStringLiteral("gearshape"), symbolSize, p.accent));
        painter.setPen(p.ink);
        // The text starts past the padding, the symbol and one gap, and stops short of the right
        // edge by the same padding.
        painter.drawText(rect().adjusted(padding + symbolSize + int(design::Spacing::sm), 0, -padding, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

// The actions must already have their library, since rebuild() reads its counts before the
// constructor returns. The signals are tied to the library of that moment; when the actions
// announce another one, LibraryView builds a new sidebar.
LibrarySidebar::LibrarySidebar(LibraryActions *actions, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_list(new QListWidget(this)), m_settings(new SettingsButton(this))
{
    setFixedWidth(width);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, inset, 0, 0);
    layout->setSpacing(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new SidebarDelegate(this, m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the transparent base colour from applyPalette(), this lets the shade that
    // LibraryView paints under the column show through the list.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    layout->addWidget(m_list, 1);
    auto *footer = new QVBoxLayout;
    constexpr int footerPadding = int(design::Spacing::inset);
    footer->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    footer->setSpacing(int(design::Spacing::snug));
    footer->addWidget(m_settings);
    layout->addLayout(footer);
    m_settings->setCheckable(true);

    // Clicking the row that is already current does not change the current item, so clicks need a
    // handler of their own. It chooses the section even when it is the one shown, which still
    // clears the search.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const auto &row = m_rows.at(item->data(RowIndexRole).toInt());
        if (row.section)
            choose(*row.section);
    });
    // Only a row the user selects chooses a section: a list taking the focus
    // makes its first row current without selecting it, and tabbing through
    // the window must not leave Settings or the section shown.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (m_syncing || !item || !item->isSelected())
            return;
        const auto &row = m_rows.at(item->data(RowIndexRole).toInt());
        // Moving onto the section already shown is ignored here, because choose() would clear the
        // search for nothing.
        if (row.section && row.section != m_actions->library()->section())
            choose(*row.section);
    });
    connect(m_settings, &QPushButton::clicked, this, &LibrarySidebar::chooseSettings);

    appcore::LibraryModel *library = actions->library();
    connect(library, &appcore::LibraryModel::countsChanged, this, &LibrarySidebar::rebuild);
    connect(library, &appcore::LibraryModel::sectionChanged, this, &LibrarySidebar::syncHighlight);
    connect(actions, &LibraryActions::foldersChanged, this, &LibrarySidebar::rebuild);
    connect(actions, &LibraryActions::cleanupReminderCountChanged, this, &LibrarySidebar::rebuild);
    applyPalette();
    rebuild();
}

// Matches the raw name exactly, case included. An unknown category gets the dashed square, so its
// row still has a symbol.
QString LibrarySidebar::categorySymbol(const QString &raw)
{
    static const QList<std::pair<QString, QString>> symbols = {
        {QStringLiteral("receipt"), QStringLiteral("doc.text")},
        {QStringLiteral("code"), QStringLiteral("chevron.left.forwardslash.chevron.right")},
        {QStringLiteral("chat"), QStringLiteral("bubble.left.and.bubble.right")},
        {QStringLiteral("chart"), QStringLiteral("chart.bar")},
        {QStringLiteral("error"), QStringLiteral("exclamationmark.triangle")},
        {QStringLiteral("design"), QStringLiteral("paintpalette")},
        {QStringLiteral("document"), QStringLiteral("doc.richtext")},
    };
    for (const auto &[name, symbol] : symbols)
        if (name == raw)
            return symbol;
    return QStringLiteral("square.dashed");
}

// For "/home/me/Shots/" the loop drops the slash at the end and the part after the last remaining
// one is "Shots". The loop stops at one character, so "///" ends as "/". A path without a slash
// comes back whole, since lastIndexOf() then gives -1 and the cut starts at 0; an empty path stays
// empty.
QString LibrarySidebar::folderTitle(const QString &path)
{
    // The last component even when the path ends in a slash; the root is "/".
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == u"/")
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// Makes all the rows anew, then all the items, then restores the highlight. The order in which
// rows are appended is the order on screen.
void LibrarySidebar::rebuild()
{
    const appcore::LibraryModel *library = m_actions->library();
    const store::LibraryCounts &counts = library->counts();
    const auto sectionRow = [](const LibrarySection &section, const QString &symbol, std::optional<int> count,
                               bool warning = false) {
        return Row{section, section.sectionTitle(), symbol, count, warning};
    };
    // A header is a row without a section; painting, item flags and the slots all go by that.
    const auto header = [](QStringView title) { return Row{std::nullopt, title.toString(), {}, {}, false}; };

    m_rows.clear();
    m_rows.append(header(texts::groupLibrary));
    m_rows.append(sectionRow(LibrarySection::all(), QStringLiteral("photo.on.rectangle.angled"),
                             static_cast<int>(counts.all)));
    m_rows.append(
        sectionRow(LibrarySection::today(), QStringLiteral("clock"), static_cast<int>(counts.today)));
    // The last argument gives this symbol the warning tint in place of the accent.
    m_rows.append(sectionRow(LibrarySection::flagged(), QStringLiteral("eye.slash"),
                             static_cast<int>(counts.flagged), true));
    m_rows.append(header(texts::groupTools));
    const int reminder = m_actions->cleanupReminderCount();
    // A reminder below 1 becomes no count at all, so the row carries none rather than a zero.
    m_rows.append(sectionRow(LibrarySection::cleanup(), QStringLiteral("sparkles"),
                             reminder >= 1 ? std::optional<int>(reminder) : std::nullopt));
    m_rows.append(
        sectionRow(LibrarySection::batch(), QStringLiteral("square.stack.3d.down.right"), std::nullopt));

    // Collected apart first, so that the group's header is added only when at least one category
    // has something in it. The folders below are handled the same way.
    QList<Row> categories;
    for (const QString &raw : LibrarySection::categoryOrder()) {
        // A category without an entry counts as 0 and is left out. The order comes from
        // categoryOrder(), so an entry in the counts that is not listed there gets no row.
        const int count = counts.categories.value(raw, 0);
        if (count <= 0)
            continue;
        categories.append(Row{LibrarySection::category(raw), LibrarySection::categoryTitle(raw),
                              categorySymbol(raw), count, false});
    }
    if (!categories.isEmpty()) {
        m_rows.append(header(texts::groupCategories));
        m_rows.append(categories);
    }

    const QSet<qint64> unavailable = m_actions->unavailableFolderIDs();
    QList<Row> folders;
    for (const store::WatchedFolder &folder : m_actions->folders()) {
        // The row's section is made from the folder's id, so a folder without one cannot be
        // listed.
        if (!folder.id)
            continue;
        // Plain rows: no badge, and the warning symbol takes the accent like any icon.
        const bool missing = unavailable.contains(*folder.id);
        folders.append(Row{LibrarySection::folder(*folder.id), folderTitle(folder.path),
                           missing ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("folder"),
                           std::nullopt, false});
    }
    if (!folders.isEmpty()) {
        m_rows.append(header(texts::groupFolders));
        m_rows.append(folders);
    }

    // Clearing and refilling the list can change its current item; without the flag the slot could
    // take that for a choice by the user.
    m_syncing = true;
    m_list->clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        // Given the list as its parent, the item appends itself and belongs to the list. Item i
        // thus stands for row i, which syncHighlight() relies on when it selects by row number.
        auto *item = new QListWidgetItem(m_rows.at(i).title, m_list);
        item->setData(RowIndexRole, i);
        // Without flags a header can be neither clicked nor selected, and the arrow keys pass over
        // it.
        item->setFlags(m_rows.at(i).section ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        // Read as the row shows it: the title, then the badge when there is one.
        const Row &row = m_rows.at(i);
        item->setData(Qt::AccessibleTextRole,
                      row.count && *row.count >= 1
                          ? row.title + QStringLiteral(", ") + QString::number(*row.count)
                          : row.title);
    }
    m_syncing = false;
    // The old selection went away with the old items, so it is set again from the model.
    syncHighlight();
}

// An item can be current without being selected, for instance after the list takes the focus, so
// both are checked.
std::optional<LibrarySection> LibrarySidebar::highlighted() const
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return m_rows.at(item->data(RowIndexRole).toInt()).section;
}

// Clears the list first, then selects the row of the model's section. For Settings, or a section
// that has no row now, such as a category that has become empty, nothing stays highlighted.
void LibrarySidebar::syncHighlight()
{
    const LibrarySection section = m_actions->library()->section();
    m_syncing = true;
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    for (int i = 0; i < m_rows.size(); ++i) {
        // A header's empty section equals no real one, so headers never match.
        if (m_rows.at(i).section == section && section.kind() != LibrarySection::Kind::settings) {
            m_list->setCurrentRow(i);
            break;
        }
    }
    m_settings->setChecked(section.kind() == LibrarySection::Kind::settings);
    m_syncing = false;
}

// Both the list and the Settings button end up here.
void LibrarySidebar::choose(const LibrarySection &section)
{
    appcore::LibraryModel *library = m_actions->library();
    library->search()->clear();
    library->setSection(section);
    // Needed even when the section stays the same: a click on the checked Settings button has just
    // unchecked it, and this checks it again.
    syncHighlight();
}

void LibrarySidebar::chooseSettings()
{
    choose(LibrarySection::settings());
}

void LibrarySidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

// Changes the base colour alone and keeps the rest of the list's current palette. The result is
// set on the list and not on this widget, so it does not bring changeEvent() back here.
void LibrarySidebar::applyPalette()
{
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(pal);
}

} // namespace screens
