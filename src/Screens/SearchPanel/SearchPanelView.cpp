/*
 * Builds the search card and keeps it in step with the SearchModel, which holds the query, results
 * and selection. Typing goes from the field to the model, and the model's signals come back to
 * refresh subtitles, rows, highlight and card height. Rows are replaced first, then updateSection
 * picks what shows, then settleHeight measures it, and that order matters because each step reads
 * what the one before left. m_shownHeight is the shared state of the motion: the animator moves
 * it, and cardRect, the painting and the host window's mask all read it.
 */
#include "Screens/SearchPanel/SearchPanelView.h"

#include "AppCore/SearchModel.h"
#include "DesignSystem/Animator.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/KeyCap.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Tokens.h"
#include "Screens/SearchPanel/ResultSubtitle.h"
#include "Screens/SearchPanel/SearchPanelActions.h"
#include "Screens/SearchPanel/SearchPanelMetrics.h"
#include "Screens/SearchPanel/SearchPanelTexts.h"
#include "Screens/SearchPanel/SearchResultRow.h"
#include "Screens/Shared/SymbolLabel.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace screens {

namespace texts = searchtexts;

namespace {

// Layouts and masks take whole pixels, so the tokens are cut to int once here. The layouts and
// rowsFitting share these values, which keeps the estimate equal to the real layout.
constexpr int barPadding = int(SearchPanelMetrics::barPadding);
constexpr int barSpacing = int(design::Spacing::md);
constexpr int dividerPadding = int(design::Spacing::md);
constexpr int listPadding = int(design::Spacing::sm);
constexpr int rowSpacing = int(design::Spacing::xs);
constexpr int hintSpacing = int(design::Spacing::lg);
constexpr int hintInnerSpacing = int(design::Spacing::snug);
constexpr int noMatchPadding = int(design::Spacing::lg);
constexpr int shadowRadius = int(design::Shadows::searchPanel.blur);
constexpr int shadowOffset = int(design::Shadows::searchPanel.drop);

// The row of key hints under the results; `labels` gets its texts, in order.
QWidget *keyHintsRow(QWidget *parent, QList<QLabel *> &labels)
{
    // Used both for the real card and for measuring in rowsFitting, so a hint added here is
    // counted there too. The key caps stay out of `labels`: only the plain labels get their
    // palette and font from applyLook.
    auto *hints = new QWidget(parent);
    auto *row = new QHBoxLayout(hints);
    row->setContentsMargins(barPadding, 0, barPadding, int(design::Spacing::md));
    row->setSpacing(hintSpacing);
    const auto addHint = [&](QStringView key, QStringView label) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(hintInnerSpacing);
        pair->addWidget(new design::KeyCap(key.toString(), hints), 0, Qt::AlignVCenter);
        auto *text = new QLabel(label.toString(), hints);
        text->setTextFormat(Qt::PlainText);
        labels.append(text);
        pair->addWidget(text);
        row->addLayout(pair);
    };
    addHint(texts::openKey, texts::openLabel);
    addHint(texts::revealKey, texts::revealLabel);
    addHint(texts::copyKey, texts::copyLabel);
    auto *drag = new QLabel(texts::dragHint.toString(), hints);
    drag->setTextFormat(Qt::PlainText);
    labels.append(drag);
    row->addWidget(drag);
    row->addStretch(1);
    return hints;
}

} // namespace

// The model must already hold the query and results to open with: they are read here, before any
// signal arrives.
SearchPanelView::SearchPanelView(SearchPanelActions &actions, appcore::SearchModel &search,
                                 std::function<void()> close, QDateTime now, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_search(search), m_close(std::move(close)), m_now(std::move(now))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(cardWidth + 2 * sideMargin);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(sideMargin, topMargin, sideMargin, bottomMargin);
    outer->setSpacing(0);
    m_card = new QWidget(this);
    // The card keeps to the top and the stretch takes the spare height, so a taller host never
    // moves the query field.
    outer->addWidget(m_card, 0, Qt::AlignTop);
    outer->addStretch(1);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without this the layout would put its own minimum size on the card and compete with the
    // fixed height that settleHeight sets.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(makeSearchBar());

    m_divider = new QWidget(m_card);
    m_divider->setFixedHeight(int(design::Stroke::hairline));
    auto *dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(dividerPadding, 0, dividerPadding, 0);
    dividerRow->addWidget(m_divider);
    column->addLayout(dividerRow);

    m_list = new QWidget(m_card);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(listPadding, listPadding, listPadding, listPadding);
    m_listLayout->setSpacing(rowSpacing);
    column->addWidget(m_list);
    m_hints = keyHintsRow(m_card, m_hintLabels);
    column->addWidget(m_hints);

    m_noMatchesBox = new QWidget(m_card);
    auto *noMatchesPadding = new QVBoxLayout(m_noMatchesBox);
    noMatchesPadding->setContentsMargins(noMatchPadding, noMatchPadding, noMatchPadding, noMatchPadding);
    m_noMatches = new QLabel(texts::noMatches.toString(), m_noMatchesBox);
    m_noMatches->setTextFormat(Qt::PlainText);
    m_noMatches->setWordWrap(true);
    noMatchesPadding->addWidget(m_noMatches);
    column->addWidget(m_noMatchesBox);
    column->addStretch(1);

    m_heightAnimation = new design::Animator(this);
    // The rows take their places at once; only the drawn card and what shows
    // of it move, so a click during the move still lands on its row.
    connect(m_heightAnimation, &design::Animator::valueChanged, this, [this](double value) {
        // Rounds to the nearest pixel: 120.6 becomes 121. The mask then cuts the rows off at the
        // drawn edge, since the card widget already has its final height while the glass is still
        // growing.
        m_shownHeight = int(value + 0.5);
        m_card->setMask(QRegion(0, 0, cardWidth, m_shownHeight));
        shapeHostWindow();
        update();
    });
    connect(m_heightAnimation, &design::Animator::finished, this, [this] { m_card->clearMask(); });

    // textEdited fires for the user's edits only, not for setText, so queryChanged can write to
    // the field without sending the text back to the model.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_search.setQuery(text); });
    connect(&m_search, &appcore::SearchModel::queryChanged, this, &SearchPanelView::queryChanged);
    connect(&m_search, &appcore::SearchModel::resultsChanged, this, &SearchPanelView::resultsChanged);
    connect(&m_search, &appcore::SearchModel::selectedIndexChanged, this, &SearchPanelView::selectionChanged);

    // Fonts come first because the hints' and no-match line's heights depend on them; the height
    // is settled last, without motion, as there is no earlier list to move from.
    applyLook();
    m_field->setText(m_search.query());
    rebuildRows();
    updateSection();
    settleHeight(false);
}

SearchPanelView::SearchPanelView(std::unique_ptr<SearchPanelActions> actions, appcore::SearchModel &search,
                                 std::function<void()> close, QDateTime now, QWidget *parent)
    : SearchPanelView(*actions, search, std::move(close), std::move(now), parent)
{
    // The delegated constructor has already read texts through the reference, while the parameter
    // still owned the object. Moving the pointer leaves the object at the same address, so
    // m_actions stays valid.
    m_ownedActions = std::move(actions);
}

// Defined here because the header only declares SearchPanelActions, and the unique_ptr needs the
// full type to delete it.
SearchPanelView::~SearchPanelView() = default;

QWidget *SearchPanelView::makeSearchBar()
{
    auto *bar = new QWidget(m_card);
    bar->setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(barPadding, 0, barPadding, 0);
    row->setSpacing(barSpacing);
    row->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), SymbolLabel::Tint::secondary,
                                   int(SearchPanelMetrics::searchSymbol), bar));
    m_field = new QLineEdit(bar);
    m_field->setFrame(false);
    m_field->setPlaceholderText(texts::searchPrompt.toString());
    m_field->setAccessibleName(texts::searchFieldLabel.toString());
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Lets eventFilter see the arrows, Return and Escape before the line edit does. The keys
    // therefore work while the field has the focus.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    row->addWidget(new design::KeyCap(texts::escKey.toString(), bar), 0, Qt::AlignVCenter);
    return bar;
}

int SearchPanelView::rowsFitting(int height)
{
    // The hints laid out as the view lays them out, in their font.
    QWidget probe;
    QList<QLabel *> labels;
    const QWidget *hints = keyHintsRow(&probe, labels);
    for (QLabel *label : labels)
        label->setFont(design::font(design::TextStyle::caption));
    // Everything but the rows. With 200 around, rows of 60 and gaps of 4, a height of 500 gives
    // four rows: five need 200 + 300 + 16 = 516, four need 200 + 240 + 12 = 452. The loop stops at
    // one row even if that does not fit.
    const int around = topMargin + barHeight + int(design::Stroke::hairline) + 2 * listPadding +
                       hints->layout()->sizeHint().height() + bottomMargin;
    const int row = SearchResultRow::heightHint();
    int rows = maxRows;
    while (rows > 1 && around + rows * row + (rows - 1) * rowSpacing > height)
        --rows;
    return rows;
}

QRect SearchPanelView::cardRect() const
{
    // The widget's own height is already the final one during a move, so the drawn height is used
    // instead.
    return QRect(m_card->pos(), QSize(cardWidth, m_shownHeight));
}

bool SearchPanelView::showsNoMatches() const
{
    // isHidden tells what updateSection chose, even before the view itself is on screen; isVisible
    // would be false until then.
    return !m_noMatchesBox->isHidden();
}

bool SearchPanelView::showsKeyHints() const
{
    return !m_hints->isHidden();
}

QStringList SearchPanelView::keyHintLabels() const
{
    QStringList labels;
    for (const QLabel *label : m_hintLabels)
        labels.append(label->text());
    return labels;
}

bool SearchPanelView::isAnimating() const
{
    return m_heightAnimation->isRunning();
}

void SearchPanelView::queryChanged()
{
    // setText moves the cursor to the end, so it is skipped when the change came from typing in
    // the field itself.
    if (m_field->text() != m_search.query())
        m_field->setText(m_search.query());
    // The rows stay until the next search has run; their lines follow the
    // query's first word meanwhile, and when that search finds the same list.
    updateSubtitles();
    // Turning blank or non-blank shows or hides the section at once.
    const bool wasShown = !m_divider->isHidden();
    // The divider shows exactly while the query is active, so its state before and after tells
    // whether the section appeared or went.
    updateSection();
    if (wasShown != !m_divider->isHidden())
        settleHeight(false);
}

void SearchPanelView::resultsChanged()
{
    const qsizetype before = m_rows.size();
    rebuildRows();
    updateSection();
    // Only a changed number of rows is animated: going from six to two moves, while three other
    // results in place of three settle at once.
    settleHeight(m_rows.size() != before);
}

void SearchPanelView::rebuildRows()
{
    // Deleting a row also takes it out of the layout. m_rows and m_rowTexts are cleared and filled
    // together, because updateSubtitles pairs them by index.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_rowTexts.clear();
    const QList<store::Screenshot> &results = m_search.results();
    const qsizetype count = std::min<qsizetype>(results.size(), maxRows);
    // Each row's text is one store read: done once per result list, not per paint.
    for (qsizetype i = 0; i < count; ++i) {
        const store::Screenshot &shot = results.at(i);
        m_rowTexts.append(m_actions.recognizedText(shot));
        auto *row = new SearchResultRow(
            shot, resultSubtitle(m_rowTexts.constLast(), m_search.query(), shot.originalName), m_list);
        // Row i stands for result i of the model, which holds because the rows are rebuilt for
        // each new list. The clicked row is selected first, as openSelected acts on the model's
        // selection.
        connect(row, &SearchResultRow::activated, this, [this, i] {
            m_search.setSelectedIndex(i);
            openSelected();
        });
        m_listLayout->addWidget(row);
        m_rows.append(row);
    }
    // New rows start unselected, so the model's current selection has to be applied again.
    selectionChanged();
}

void SearchPanelView::updateSubtitles()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        SearchResultRow *row = m_rows.at(i);
        row->setSubtitle(resultSubtitle(m_rowTexts.at(i), m_search.query(), row->screenshot().originalName));
    }
}

void SearchPanelView::selectionChanged()
{
    // An index that matches no row leaves every row without highlight.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(i == m_search.selectedIndex());
}

void SearchPanelView::updateSection()
{
    // A blank query leaves only the bar. Otherwise either the rows with their hints show or the
    // no-match line does, never both.
    const bool active = m_search.isActive();
    const bool hasRows = !m_rows.isEmpty();
    m_divider->setVisible(active);
    m_list->setVisible(active && hasRows);
    m_hints->setVisible(active && hasRows);
    m_noMatchesBox->setVisible(active && !hasRows);
}

void SearchPanelView::settleHeight(bool animate)
{
    // Applies pending layout changes now instead of at the next event, so the heights below count
    // the rows just added or removed.
    m_card->layout()->activate();
    int target = barHeight;
    if (m_search.isActive()) {
        target += int(design::Stroke::hairline);
        if (!m_rows.isEmpty()) {
            target += m_list->layout()->sizeHint().height() + m_hints->layout()->sizeHint().height();
        } else {
            // The line wraps, so its height depends on the width; a plain size hint would not take
            // the card's width into account.
            target += m_noMatchesBox->layout()->totalHeightForWidth(cardWidth);
        }
    }
    // Taken before m_shownHeight is overwritten below. If a move from 100 to 300 is interrupted at
    // 210, the next one starts at 210 and the card does not jump.
    const int from = m_shownHeight;
    m_heightAnimation->stop(target);
    m_card->clearMask();
    m_card->setFixedHeight(target);
    m_shownHeight = target;
    // The final state is already set at this point, so a hidden view or an unchanged height needs
    // nothing more. Otherwise the animator starts again from the old drawn height.
    if (animate && isVisible() && from != target) {
        const bool reduceMotion = design::ResolvedAppearance::of(this).reduceMotion();
        m_heightAnimation->start(design::Motion::adapt(design::Motion::standard(), reduceMotion), from,
                                 target);
    }
    // At least the card and its shadow; a taller host gives it more room
    // below, never above: the card stays at the top.
    setMinimumHeight(topMargin + target + bottomMargin);
    shapeHostWindow();
    update();
}

void SearchPanelView::shapeHostWindow()
{
    QWidget *host = window();
    // Without a parent the view is its own window, and there is no host to shape.
    if (host == this)
        return;
    const QRectF card(QRectF(cardRect()).translated(mapTo(host, QPoint(0, 0))));
    if (host->testAttribute(Qt::WA_TranslucentBackground)) {
        // The panel is taller than the card, for the card to grow into. A click
        // on its clear part must reach the window underneath (which then takes
        // the focus and so closes the panel): the panel keeps only the card and
        // its shadow.
        constexpr int spread = shadowRadius / 2;
        // Must cover the outermost shadow ring of paintEvent, which also reaches half the blur and
        // is shifted by the drop. With a blur of 40 and a drop of 12 the mask reaches 20 past each
        // side, 8 above the card and 32 below it.
        host->setMask(
            card.toAlignedRect().adjusted(-spread, shadowOffset - spread, spread, shadowOffset + spread));
        design::blurBehindWindow(host, design::roundedRect(card, design::Radius::panel));
        return;
    }
    // Where nothing composites translucent windows, the host panel would show
    // an opaque block around the card: it takes the card's outline instead.
    design::shapeTranslucentWindow(host, design::windowGlassShape(host, card, design::Radius::panel));
}

void SearchPanelView::openSelected()
{
    // Holds its own optional, so the action does not go back to the model. With nothing selected
    // the panel stays open, and an empty close callback is skipped.
    const std::optional<store::Screenshot> shot = m_search.selectedResult();
    if (!shot)
        return;
    m_actions.screenshotActions().openFromSearch(*shot);
    if (m_close)
        m_close();
}

void SearchPanelView::revealSelected()
{
    const std::optional<store::Screenshot> shot = m_search.selectedResult();
    if (!shot)
        return;
    m_actions.screenshotActions().revealInFinder(*shot);
    if (m_close)
        m_close();
}

bool SearchPanelView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Down:
        m_search.moveSelection(1);
        return true;
    case Qt::Key_Up:
        m_search.moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Typed just before the key: act on what was typed, not the last results shown.
        m_search.flushPendingSearch();
        // Without a selection Ctrl+Return is passed on to the field, while plain Return is
        // consumed either way.
        if (key->modifiers().testFlag(Qt::ControlModifier)) {
            if (!m_search.selectedResult())
                return false;
            revealSelected();
            return true;
        }
        openSelected();
        return true;
    case Qt::Key_Escape:
        if (m_close)
            m_close();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void SearchPanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The host is known by now, whereas the shaping done during construction may have run before
    // the view was placed in it.
    shapeHostWindow();
    m_field->setFocus(Qt::ActiveWindowFocusReason);
}

void SearchPanelView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Placed in the panel after it was shown: the panel's outline moves along.
    shapeHostWindow();
}

void SearchPanelView::changeEvent(QEvent *event)
{
    // The children keep copies of the look's colours in their palettes, so they must be set again;
    // paintEvent reads the look afresh each time.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}

void SearchPanelView::applyLook()
{
    const design::Look look = design::Look::of(this);
    QPalette fieldPalette = m_field->palette();
    // Lets the glass painted by the view show through the field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, look.ink);
    fieldPalette.setColor(QPalette::PlaceholderText, look.secondary);
    fieldPalette.setColor(QPalette::Highlight, look.accent);
    m_field->setPalette(fieldPalette);
    m_field->setFont(design::font(design::TextStyle::title2));

    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, look.secondary);
    m_noMatches->setPalette(secondary);
    m_noMatches->setFont(design::font(design::TextStyle::callout));
    for (QLabel *label : m_hintLabels) {
        label->setPalette(secondary);
        label->setFont(design::font(design::TextStyle::caption));
    }
    // A plain widget does not paint its own background by default; with this on, the Window colour
    // set below becomes the line.
    m_divider->setAutoFillBackground(true);
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, look.hairline);
    m_divider->setPalette(line);
    update();
}

void SearchPanelView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const design::Look look = design::Look::of(this);
    const QRectF card = QRectF(cardRect());

    // A soft shadow: rings of fading colour spread over the shadow's radius.
    // In the dark scheme the shadow glows violet.
    QColor shadow = look.dark ? design::PlimColor::violet : design::PlimColor::shadow;
    const qreal strength =
        look.dark ? design::Opacity::searchPanelGlow : design::Shadows::searchPanel.opacity;
    const QRectF shadowCard = card.translated(0, shadowOffset);
    constexpr int rings = 16;
    p.setPen(Qt::NoPen);
    for (int i = rings; i >= 1; --i) {
        // The rings are filled shapes drawn from the largest to the smallest, so their alpha adds
        // up towards the card. Ring 16 reaches half the radius with 0.00625 of the strength, ring
        // 1 a thirty-second of it with 0.1. The corner radius grows with the spread to keep the
        // rings parallel to the card.
        const qreal spread = shadowRadius * i / qreal(rings) / 2;
        shadow.setAlphaF(float(strength / rings * 1.6 * (1.0 - (i - 1) / qreal(rings))));
        p.setBrush(shadow);
        p.drawRoundedRect(shadowCard.adjusted(-spread, -spread, spread, spread),
                          int(design::Radius::panel) + spread, int(design::Radius::panel) + spread);
    }

    // Painted after the rings, because they also fill the area under the card; the edge comes last
    // so that it lies on top of the glass.
    const QPainterPath outline = design::windowGlassShape(this, card, design::Radius::panel);
    design::paintGlass(p, outline, design::GlassMaterial::pane, design::ResolvedAppearance::of(this));
    design::paintWindowEdge(p, outline, this);
}

} // namespace screens
