/*
 * Paints the floating pill and turns it from one phase into the next. A new phase enters through
 * phaseChanged, which may hold it back for a thumbnail; showPhase then moves the old face into
 * m_leaving, puts the new one into m_shown and starts the morph. While m_leaving is set, painting
 * and the host window's outline follow the morph's value and the real Undo button stays hidden.
 * The morph's finished signal clears m_leaving and settles button, outline and wave. Resting
 * geometry comes from restingPill and renamedLayout, both worked out from the view's current
 * width.
 */
#include "Screens/Popover/NamingCapsuleView.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Popover/PopoverTexts.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/ScreenshotLabels.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace screens {

namespace {
// The pill while it names and once it shows the new name, and the view that
// holds either with room for their shadows.
constexpr QSizeF namingSize{96, 34};
constexpr QSizeF renamedSize{420, 54};
// Leaves (460 - 420) / 2 = 20 pixels on either side of the wide pill and 86 - 54 = 32 below it,
// since the pills sit at the top edge.
constexpr QSize viewSize{460, 86};
// The level bars in the naming pill, each at least barMinHeight, rising by up
// to barRise.
constexpr int barCount = 7;
constexpr double barWidth = 3;
constexpr double barSpacing = 3;
constexpr double barMinHeight = 8;
constexpr double barRise = 12;
// The thumbnail beside the new name, the padding before it, and the room
// between the old name and the new.
constexpr double thumbnailEdge = 40;
// Three times the 40 pixel edge. The request, the failure check and the comparison in
// endThumbnailWait must all use this size, or a wait would not recognise its own load.
constexpr int thumbnailPixels = 120;
// Seconds the renamed face waits at most for its thumbnail, so that it grows
// in with the picture rather than an empty circle that fills a moment later.
constexpr double thumbnailWait = 0.25;
constexpr double leadingPadding = 7;
constexpr double nameSpacing = 1;
// White on the dark fill: the bars, the old name and its strike, and the
// border under increased contrast.
constexpr double barOpacity = 0.9;
constexpr double oldNameOpacity = 0.62;
constexpr double strikeOpacity = 0.5;
constexpr double contrastBorderOpacity = 0.6;
// Each face grows into place from this scale.
constexpr double namingScaleFrom = 0.5;
constexpr double renamedScaleFrom = 0.6;
constexpr double trailingPadding = design::Spacing::sm;
constexpr double minimumGap = design::Spacing::sm;
// Seconds from 1970 to 1 January 2001, the wave's time origin.
constexpr double waveEpochOffset = 978307200.0;

const design::Animation &morphAnimation()
{
    return design::Motion::morph();
}
} // namespace

// m_shown starts as the state's current phase, so the phaseChanged call at the end finds nothing
// to turn and only sets the accessible name: a view made in mid-rename has its face at once,
// without wait or morph. `state` is read in the initialiser list and must not be null.
NamingCapsuleView::NamingCapsuleView(CapsuleState *state, UndoHandler undo, QWidget *parent,
                                     indexer::ThumbnailCache *thumbnails)
    : QWidget(parent), m_state(state), m_undo(std::move(undo)), m_shown(state->phase()),
      m_undoButton(new GlassButton(texts::capsuleUndo.toString(), GlassButton::Style::onDark,
                                   GlassButton::Size::regular, this)),
      m_thumbnails(nullptr, thumbnails)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    m_undoButton->setFocusPolicy(Qt::NoFocus);
    m_undoButton->hide();
    connect(m_undoButton, &QAbstractButton::clicked, this, [this] {
        // Undo gets the record on screen, not the state's: the state may already be a phase ahead
        // while a thumbnail is awaited.
        if (m_shown.kind() == CapsuleState::Phase::Kind::renamed && m_undo)
            m_undo(*m_shown.screenshot());
    });
    m_frames.setInterval(design::Motion::frameInterval);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Outline and painting depend on the same morph value, so each step has to renew both.
    connect(&m_morph, &design::Animator::valueChanged, this, [this] {
        shapeHostWindow();
        update();
    });
    connect(&m_morph, &design::Animator::finished, this, [this] {
        // Must come first: the outline, the button and the wave all read m_leaving, and would
        // otherwise settle as if the turn still ran.
        m_leaving.reset();
        shapeHostWindow();
        placeButton();
        updateWave();
        update();
    });
    connect(state, &CapsuleState::phaseChanged, this, &NamingCapsuleView::phaseChanged);
    m_morph.stop(1);
    // Repaints even when no wait is running: a picture that arrives after the wait ran out belongs
    // to a face already drawn without it.
    connect(&m_thumbnails, &design::ThumbnailLoader::thumbnailReady, this,
            [this](const QString &key, int size) {
                endThumbnailWait(key, size);
                update();
            });
    // A failed load ends the wait as well, so the face need not sit out the rest of it.
    connect(&m_thumbnails, &design::ThumbnailLoader::thumbnailFailed, this,
            &NamingCapsuleView::endThumbnailWait);
    m_thumbnailWait.setSingleShot(true);
    connect(&m_thumbnailWait, &QTimer::timeout, this, &NamingCapsuleView::showPhase);
    // Needed although phaseChanged follows: that call returns early for the phase already shown
    // and never places the button, so a view made in the renamed phase would lack its Undo.
    placeButton();
    phaseChanged();
}

QSize NamingCapsuleView::sizeHint() const
{
    return viewSize;
}

// The sine is mapped from -1..1 to 0..1 before it scales the rise. At phase 0, bar 0 is 8 + 12 *
// 0.5 = 14 high and bar 1, 0.9 radians further on, about 18.7. A growing phase moves the crest
// towards lower indices.
double NamingCapsuleView::barHeight(int index, double phase)
{
    return barMinHeight + barRise * (0.5 + 0.5 * std::sin(0.9 * index + phase));
}

double NamingCapsuleView::wavePhase() const
{
    if (design::ResolvedAppearance::of(this).reduceMotion())
        return 0;
    const double seconds = QDateTime::currentMSecsSinceEpoch() / 1000.0 - waveEpochOffset;
    // Six radians a second make one full wave in about 1.05 seconds. The phase comes from the
    // clock and not from counted frames, so late or dropped frames don't slow the wave.
    return 6 * seconds;
}

QList<double> NamingCapsuleView::barHeights() const
{
    QList<double> heights;
    // Read once for the whole row, so that all bars belong to the same instant.
    const double phase = wavePhase();
    for (int i = 0; i < barCount; ++i)
        heights.append(barHeight(i, phase));
    return heights;
}

void NamingCapsuleView::phaseChanged()
{
    // A newer phase replaces one still waiting, which is then never shown; its timer must not fire
    // for the new one.
    m_thumbnailWait.stop();
    const CapsuleState::Phase &next = m_state->phase();
    // The loader is asked only when the phase really changes and has a record. A null picture
    // normally means its load is under way; one known to have failed is not worth waiting for.
    if (const auto &shot = next.screenshot();
        shot && next != m_shown &&
        m_thumbnails.thumbnail(shot->url(), shot->contentHash, thumbnailPixels).isNull() &&
        !m_thumbnails.hasFailed(shot->contentHash, thumbnailPixels)) {
        // The load just started (or runs still): the face turns once it
        // ends, either way, or when the wait runs out.
        if (const std::chrono::milliseconds wait = design::scaled(thumbnailWait); wait.count() > 0) {
            // Until the wait ends, m_shown keeps the old face on screen. A wait scaled down to
            // zero skips this branch and turns at once.
            m_thumbnailWait.start(wait);
            return;
        }
    }
    showPhase();
}

// A result can belong to an earlier record or another size, so it counts only if it matches the
// phase being awaited. That phase is in m_state, since m_shown still holds the old face.
void NamingCapsuleView::endThumbnailWait(const QString &key, int pixelSize)
{
    const auto &shot = m_state->phase().screenshot();
    if (m_thumbnailWait.isActive() && shot && shot->contentHash == key && pixelSize == thumbnailPixels) {
        m_thumbnailWait.stop();
        showPhase();
    }
}

void NamingCapsuleView::showPhase()
{
    const CapsuleState::Phase next = m_state->phase();
    // An equal phase starts no morph, which would otherwise shrink and regrow the same face.
    if (next == m_shown) {
        m_shown = next;
        updateAccessibleName();
        return;
    }
    // The old face has to be saved before m_shown is overwritten. At most two faces exist at a
    // time: a change in mid-turn drops the one already leaving.
    m_leaving = m_shown;
    m_shown = next;
    updateAccessibleName();
    // A child widget would keep its full size while the pill scales around it. placeButton brings
    // it back when the morph has finished.
    m_undoButton->hide();
    updateWave();
    m_morph.start(
        design::Motion::adapt(morphAnimation(), design::ResolvedAppearance::of(this).reduceMotion()), 0, 1);
    // Follows the start of the morph because the outline is computed from the morph's value.
    shapeHostWindow();
}

// The naming pill half way in is drawn at 0.5 + 0.5 * 0.5 = 0.75; the renamed pill a quarter of
// the way out at 0.6 + 0.4 * 0.75 = 0.9. The clamp keeps a progress outside 0 to 1 from taking the
// pill past its resting size.
double NamingCapsuleView::faceScale(const CapsuleState::Phase &phase, double progress, bool entering)
{
    const double from =
        phase.kind() == CapsuleState::Phase::Kind::naming ? namingScaleFrom : renamedScaleFrom;
    // Entering grows from `from` to full size; leaving shrinks back to it.
    const double amount = entering ? progress : 1 - progress;
    return from + (1 - from) * std::clamp(amount, 0.0, 1.0);
}

QRectF NamingCapsuleView::drawnPill(const CapsuleState::Phase &phase, double progress, bool entering) const
{
    const QRectF pill = restingPill(phase);
    // At these ends the scale is still 0.5 or 0.6 but the opacity is 0, so paintFace draws nothing
    // and the outline must not include the pill either.
    if (pill.isEmpty() || (!entering && progress >= 1) || (entering && progress <= 0))
        return {};
    // Scaled about the top centre, as painted.
    const double scale = faceScale(phase, progress, entering);
    const double centre = width() / 2.0;
    // In a view 460 wide the naming pill rests at x = 182 with the centre at 230. At scale 0.75
    // its left edge is 230 - 48 * 0.75 = 194 and its width 72, so it stays centred.
    return QRectF(centre + (pill.left() - centre) * scale, pill.top() * scale, pill.width() * scale,
                  pill.height() * scale);
}

// Pills are centred across the view's current width and touch its top edge, the line they are
// scaled from.
QRectF NamingCapsuleView::restingPill(const CapsuleState::Phase &phase) const
{
    switch (phase.kind()) {
    case CapsuleState::Phase::Kind::hidden:
        return {};
    case CapsuleState::Phase::Kind::naming:
        return QRectF(QPointF((width() - namingSize.width()) / 2, 0), namingSize);
    case CapsuleState::Phase::Kind::renamed:
        return renamedLayout().pill;
    }
    return {};
}

void NamingCapsuleView::shapeHostWindow()
{
    // Where nothing composites translucent windows, the host panel would show
    // an opaque block around the pill: it takes the outline of the pills that
    // are drawn (both while one turns into the other) instead.
    QWidget *host = window();
    // A view that is its own window has no host panel to shape, and a translucent host needs no
    // outline.
    if (host == this || host->testAttribute(Qt::WA_TranslucentBackground))
        return;
    QPainterPath shape;
    // The pills overlap while one turns into the other: under the default
    // odd-even rule their overlap would become a hole in the window,
    // showing whatever lies behind it.
    shape.setFillRule(Qt::WindingFill);
    // The pills are in the view's coordinates, while the window's shape is in the host's.
    const QPointF offset = mapTo(host, QPoint(0, 0));
    // The pills as drawn now, so the window never shows more than they cover.
    const double progress = m_leaving ? m_morph.value() : 1.0;
    for (const QRectF &pill :
         {drawnPill(m_shown, progress, true), m_leaving ? drawnPill(*m_leaving, progress, false) : QRectF()})
        if (!pill.isEmpty())
            shape.addPath(design::capsule(pill.translated(offset)));
    if (shape.isEmpty()) {
        // Nothing is drawn (the face waits for its picture, or has gone): X
        // has no empty window shape, so a pixel outside the window stands in.
        host->setMask(QRegion(-1, -1, 1, 1));
        return;
    }
    // Merges two overlapping capsules into a single outline without crossing edges.
    design::shapeTranslucentWindow(host, shape.simplified());
}

void NamingCapsuleView::updateAccessibleName()
{
    const auto &shot = m_shown.screenshot();
    // Describes the face on screen, so during a wait the old name stays. Both file names go into
    // one arg() call: with two calls in a row, a "%2" inside the first name would be taken for a
    // placeholder.
    if (m_shown.kind() == CapsuleState::Phase::Kind::naming)
        setAccessibleName(texts::capsuleNaming.toString());
    else if (shot)
        setAccessibleName(texts::capsuleRenamedLabel.toString().arg(nameStem(shot->currentName),
                                                                    nameStem(shot->originalName)));
    else
        setAccessibleName(QString());
}

void NamingCapsuleView::updateWave()
{
    // The bars of a leaving naming pill are still visible, so they keep moving until it has gone.
    const bool naming = m_shown.kind() == CapsuleState::Phase::Kind::naming ||
                        (m_leaving && m_leaving->kind() == CapsuleState::Phase::Kind::naming);
    const bool run = naming && isVisible() && !design::ResolvedAppearance::of(this).reduceMotion();
    // Starting a QTimer that already runs would restart its interval, so repeated calls leave it
    // alone.
    if (run && !m_frames.isActive())
        m_frames.start();
    else if (!run)
        m_frames.stop();
}

void NamingCapsuleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // updateWave reads isVisible, which QWidget has already changed by the time of the show and
    // hide events, so both handlers can simply call it.
    updateWave();
    shapeHostWindow();
}

void NamingCapsuleView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateWave();
}

void NamingCapsuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // All faces are centred on the width, so a new size moves both the button and the outline.
    placeButton();
    shapeHostWindow();
}

bool NamingCapsuleView::event(QEvent *event)
{
    // Reduce motion may have been switched, which has to stop or restart the wave without waiting
    // for a new phase.
    if (event->type() == design::appearanceChangeEvent())
        updateWave();
    return QWidget::event(event);
}

NamingCapsuleView::Layout NamingCapsuleView::renamedLayout() const
{
    Layout layout;
    layout.pill = QRectF(QPointF((width() - renamedSize.width()) / 2, 0), renamedSize);
    // With the pill 54 high, a 40 pixel thumbnail has 7 above and below, the same as
    // leadingPadding, so the circle sits evenly in the rounded end. In a view 460 wide it spans x
    // from 27 to 67.
    layout.thumbnail = QRectF(layout.pill.left() + leadingPadding,
                              layout.pill.center().y() - thumbnailEdge / 2, thumbnailEdge, thumbnailEdge);
    // Taken from the size hint and not the current geometry, because placeButton derives that
    // geometry from this layout.
    const QSizeF button = m_undoButton->sizeHint();
    layout.button = QRectF(layout.pill.right() - trailingPadding - button.width(),
                           layout.pill.center().y() - button.height() / 2, button.width(), button.height());
    const double textLeft = layout.thumbnail.right() + design::Spacing::md;
    // The names get what is left between thumbnail and button, so a wider Undo label shortens
    // them.
    layout.text = QRectF(textLeft, layout.pill.top(), layout.button.left() - minimumGap - textLeft,
                         layout.pill.height());
    return layout;
}

QRectF NamingCapsuleView::pillRect() const
{
    return restingPill(m_shown);
}

QAbstractButton *NamingCapsuleView::undoButton() const
{
    return m_undoButton;
}

void NamingCapsuleView::placeButton()
{
    const bool show = m_shown.kind() == CapsuleState::Phase::Kind::renamed && !m_leaving;
    // Set even while the button stays hidden, since paintFace renders the button into the turning
    // pill and needs it at its proper size.
    m_undoButton->setGeometry(renamedLayout().button.toAlignedRect());
    m_undoButton->setVisible(show);
}

// Repeats the font, elision and width of paintRenamed; change them together. Eliding in the middle
// keeps both the start of the old file name and its ending readable.
QString NamingCapsuleView::shownOldName() const
{
    if (!m_shown.screenshot())
        return {};
    const QFont font =
        design::font(design::TextStyle::caption2, std::nullopt, design::FontDesign::monospaced);
    return QFontMetrics(font).elidedText(m_shown.screenshot()->originalName, Qt::ElideMiddle,
                                         int(renamedLayout().text.width()));
}

QString NamingCapsuleView::shownNewName() const
{
    if (!m_shown.screenshot())
        return {};
    return QFontMetrics(design::font(design::TextStyle::headline))
        .elidedText(nameStem(m_shown.screenshot()->currentName), Qt::ElideRight,
                    int(renamedLayout().text.width()));
}

void NamingCapsuleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double progress = m_morph.value();
    // The leaving face is painted first, so the new one grows on top of it. With no face leaving,
    // the new one is drawn at full progress whatever value the morph holds.
    if (m_leaving)
        paintFace(painter, *m_leaving, progress, false);
    paintFace(painter, m_shown, m_leaving ? progress : 1.0, true);
}

void NamingCapsuleView::paintFace(QPainter &painter, const CapsuleState::Phase &phase, double progress,
                                  bool entering) const
{
    if (phase.kind() == CapsuleState::Phase::Kind::hidden)
        return;
    const bool naming = phase.kind() == CapsuleState::Phase::Kind::naming;
    const double scale = faceScale(phase, progress, entering);
    const double opacity = std::clamp(entering ? progress : 1 - progress, 0.0, 1.0);
    if (opacity <= 0)
        return;
    // Both faces of a turn share this painter, so the opacity and scale of one must not carry over
    // to the other.
    painter.save();
    painter.setOpacity(opacity);
    // Anchored at the top centre.
    painter.translate(width() / 2.0, 0);
    painter.scale(scale, scale);
    painter.translate(-width() / 2.0, 0);
    if (naming)
        paintNaming(painter, QRectF(QPointF((width() - namingSize.width()) / 2, 0), namingSize));
    else {
        const Layout layout = renamedLayout();
        // A phase that is neither hidden nor naming must carry a screenshot, which is dereferenced
        // here.
        paintRenamed(painter, *phase.screenshot(), layout);
        // The pill grows whole: while it turns, its Undo is drawn with it,
        // and the button itself takes over once it rests.
        if (m_leaving || !m_undoButton->isVisible())
            m_undoButton->render(&painter, layout.button.topLeft().toPoint(), QRegion(),
                                 QWidget::DrawChildren);
    }
    painter.restore();
}

void NamingCapsuleView::paintPill(QPainter &painter, const QRectF &pill,
                                  const design::Shadow &shadowStyle) const
{
    const auto look = design::ResolvedAppearance::of(this);
    const QPainterPath shape = design::capsule(pill);
    // Without a compositor the window's transparent pixels show black, so
    // there is no shadow then.
    if (look.translucencyAvailable) {
        const QImage shadow = shadowImage(pill.size(), shadowStyle.blur, shadowStyle.opacity);
        // The image is larger than the pill by the blur's margin on every side. Shifting it back
        // by that margin lines the two up, and the drop then lowers the shadow.
        const double margin = (shadow.width() - pill.width()) / 2;
        painter.drawImage(pill.topLeft() + QPointF(-margin, -margin + shadowStyle.drop), shadow);
    }
    painter.fillPath(shape, design::PlimColor::capsuleFill);
    if (look.increaseContrast()) {
        painter.setPen(QPen(design::withOpacity(Qt::white, contrastBorderOpacity), design::Stroke::hairline));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so on the pill's very edge half of the stroke would fall
        // outside the fill.
        painter.drawPath(design::capsule(pill.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
}

QImage NamingCapsuleView::shadowImage(const QSizeF &pill, double radius, double opacity) const
{
    // Size, blur and opacity are all that shape the image, so they form the key. Faces are scaled
    // by the painter and pass their resting size here, so a morph adds no entry for each step.
    const QString key =
        QStringLiteral("%1x%2/%3/%4").arg(pill.width()).arg(pill.height()).arg(radius).arg(opacity);
    if (const auto found = m_shadows.constFind(key); found != m_shadows.constEnd())
        return *found;
    // The capsule's silhouette blurred by three box passes, close to a
    // Gaussian whose spread is half the radius.
    const int margin = int(std::ceil(radius));
    // Room for the blur on both sides: with a radius of 10, the 96 by 34 pill needs an image of
    // 116 by 54.
    const int width = int(std::ceil(pill.width())) + 2 * margin;
    const int height = int(std::ceil(pill.height())) + 2 * margin;
    QImage silhouette(width, height, QImage::Format_Alpha8);
    silhouette.fill(0);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&silhouette);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(design::capsule(QRectF(QPointF(margin, margin), pill)), QColor(0, 0, 0, 255));
    }
    // Copied out line by line, because QImage may pad its lines while the blur indexes y * width +
    // x. Plain ints also leave room for the sums.
    std::vector<int> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * width + x] = silhouette.constScanLine(y)[x];
    // A radius of 10 gives a box of 5, an average over 11 pixels. Three such passes have a spread
    // of the square root of 3 * (121 - 1) / 12, about 5.5. At least 1, so that a tiny radius still
    // blurs.
    const int box = std::max(1, int(std::lround(radius / 2)));
    std::vector<int> line;
    // Averages one row or column in place; `at` hides which of the two it is. With a box of 1, the
    // values 0 0 90 0 0 become 0 30 30 30 0.
    const auto blurLine = [&](int count, const std::function<int &(int)> &at) {
        line.assign(size_t(count), 0);
        // The sums need the original values, which the loop below overwrites as it goes, so it
        // reads from this copy.
        for (int i = 0; i < count; ++i)
            line[size_t(i)] = at(i);
        int sum = 0;
        for (int i = -box; i <= box; ++i)
            sum += (i >= 0 && i < count) ? line[size_t(i)] : 0;
        for (int i = 0; i < count; ++i) {
            // Divided by the full box even near the ends, where pixels beyond the line count as 0,
            // so the shadow fades out there.
            at(i) = sum / (2 * box + 1);
            const int out = i - box;
            const int in = i + box + 1;
            // Slides the window on by one pixel, adding the value that enters and taking off the
            // one that leaves. The cost per pixel is therefore the same for any radius.
            sum += (in < count ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
        }
    };
    // Blurring rows and then columns gives the same square box as a two-dimensional average, with
    // far less work.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            blurLine(width, [&](int x) -> int & { return alpha[size_t(y) * width + x]; });
        for (int x = 0; x < width; ++x)
            blurLine(height, [&](int y) -> int & { return alpha[size_t(y) * width + x]; });
    }
    // The shadow is black, so its premultiplied colour channels are 0 at any alpha and only the
    // alpha needs scaling.
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, int(alpha[size_t(y) * width + x] * opacity));
    }
    m_shadows.insert(key, shadow);
    return shadow;
}

void NamingCapsuleView::paintNaming(QPainter &painter, const QRectF &pill) const
{
    paintPill(painter, pill, design::Shadows::capsuleNaming);
    // 7 * 3 + 6 * 3 = 39, which leaves 28.5 on either side in the 96 wide pill.
    const double total = barCount * barWidth + (barCount - 1) * barSpacing;
    double x = pill.center().x() - total / 2;
    const QList<double> heights = barHeights();
    for (double height : heights) {
        // Centred on the pill's middle line, so a bar grows upwards and downwards alike.
        const QRectF bar(x, pill.center().y() - height / 2, barWidth, height);
        painter.fillPath(design::capsule(bar), design::withOpacity(Qt::white, barOpacity));
        x += barWidth + barSpacing;
    }
}

void NamingCapsuleView::paintRenamed(QPainter &painter, const store::Screenshot &shot,
                                     const Layout &layout) const
{
    paintPill(painter, layout.pill, design::Shadows::capsuleRenamed);

    // A circle; the pill is dark in both schemes.
    const QImage thumbnail = m_thumbnails.thumbnail(shot.url(), shot.contentHash, thumbnailPixels);
    design::paintThumbnail(painter, layout.thumbnail, thumbnail, thumbnailEdge / 2,
                           design::ColorScheme::dark);

    const QFont oldFont =
        design::font(design::TextStyle::caption2, std::nullopt, design::FontDesign::monospaced);
    const QFont newFont = design::font(design::TextStyle::headline);
    const QFontMetricsF oldMetrics(oldFont);
    const QFontMetricsF newMetrics(newFont);
    // The two lines and the gap are centred as one block, so the names stay in the middle of the
    // pill whatever the font heights.
    const double block = oldMetrics.height() + nameSpacing + newMetrics.height();
    const double top = layout.text.center().y() - block / 2;
    const QString oldName = oldMetrics.elidedText(shot.originalName, Qt::ElideMiddle, layout.text.width());
    const QString newName =
        newMetrics.elidedText(nameStem(shot.currentName), Qt::ElideRight, layout.text.width());

    painter.setFont(oldFont);
    painter.setPen(design::withOpacity(Qt::white, oldNameOpacity));
    const QRectF oldLine(layout.text.left(), top, layout.text.width(), oldMetrics.height());
    painter.drawText(oldLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, oldName);
    // Struck through in its own, fainter white.
    const double strikeY = oldLine.top() + oldMetrics.ascent() - oldMetrics.xHeight() / 2;
    painter.setPen(QPen(design::withOpacity(Qt::white, strikeOpacity), design::Stroke::hairline));
    // Runs half an x-height above the baseline, through the middle of the small letters, and ends
    // where the elided text ends, not at the edge of the text column.
    painter.drawLine(QPointF(oldLine.left(), strikeY),
                     QPointF(oldLine.left() + oldMetrics.horizontalAdvance(oldName), strikeY));

    painter.setFont(newFont);
    painter.setPen(Qt::white);
    painter.drawText(
        QRectF(layout.text.left(), oldLine.bottom() + nameSpacing, layout.text.width(), newMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, newName);
}

} // namespace screens
