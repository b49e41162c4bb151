/*
 * Shows a text that decodes from left to right, computing each frame from elapsed time rather than
 * from stored characters. reveal() starts the clock, the frame timer and a one-shot end timer;
 * painting asks shownText(), which hands the scaled time to the stateless scrambled().
 * isRevealing() is the single gate: once it turns false the plain text is drawn and the next tick
 * stops the frame timer. A reveal begins at the first show or from setActive().
 */
#include "DesignSystem/ScrambleText.h"

#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace design {
namespace {

// alphabetIndex() works modulo 36, so a change to this string's length must be matched there.
const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");

QStringList graphemes(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        result << text.mid(start, finder.position() - start);
        start = finder.position();
    }
    return result;
}

// (tick × 17 + i × 31) mod 36, never negative, for any tick a double can hold.
int alphabetIndex(double tick, qsizetype position)
{
    // Reducing the tick first keeps the product small and exact enough. Tick 2 at place 3 gives 34
    // + 93 = 127, index 19; tick -1 at place 0 gives -17, lifted to 19.
    const double raw = std::fmod(std::fmod(tick, 36.0) * 17 + double(position % 36) * 31, 36.0);
    const int index = int(raw < 0 ? raw + 36 : raw);
    return std::clamp(index, 0, 35);
}

} // namespace

ScrambleText::ScrambleText(const QString &text, bool active, double duration, QWidget *parent)
    : QWidget(parent), m_text(text), m_active(active), m_duration(duration)
{
    setAccessibleName(text);
    m_frames.setInterval(Motion::frameInterval);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (!isRevealing())
            m_frames.stop();
        update();
    });
}

QString ScrambleText::scrambled(const QString &text, double duration, double seconds)
{
    double p = seconds / duration;
    // A zero duration gives infinity, or NaN at zero seconds; both end in the plain text.
    if (p >= 1 || std::isnan(p))
        return text;
    if (p <= 0)
        p = 0;
    const QStringList characters = graphemes(text);
    const qsizetype n = characters.size();
    // Rounds down: halfway through five characters, two are revealed.
    const auto revealed = qsizetype(p * double(n));
    // Whole ticks only, so a letter holds still between two steps however often the widget
    // repaints.
    const double tick = std::isfinite(seconds) ? std::trunc(seconds * Motion::scrambleRate) : 0;
    QString result;
    for (qsizetype i = 0; i < n; ++i) {
        if (i < revealed)
            result += characters[i];
        else if (characters[i] == QLatin1String(" "))
            result += QLatin1Char(' ');
        else
            result += kAlphabet[alphabetIndex(tick, i)];
    }
    return result;
}

void ScrambleText::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ScrambleText::setDuration(double seconds)
{
    m_duration = seconds;
    update();
}

void ScrambleText::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    reveal();
}

void ScrambleText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        reveal();
    }
}

void ScrambleText::reveal()
{
    m_started = m_active;
    m_finished = false;
    if (m_active) {
        m_clock.start();
        m_scale = timeScale();
        // With time stopped the reveal is over before it starts, not one pass
        // of the event loop later: a picture taken at once shows the text.
        m_finished = m_scale <= 0;
        // Never cancelled: each reveal ends the one running when its time is up.
        QTimer::singleShot(scaled(m_duration), this, [this] {
            m_finished = true;
            update();
        });
        // With time stopped or motion reduced there is nothing to animate, so the frame timer is
        // left alone.
        if (isRevealing() && !m_frames.isActive())
            m_frames.start();
    }
    update();
}

bool ScrambleText::isRevealing() const
{
    return m_active && m_started && !m_finished && !ResolvedAppearance::of(this).reduceMotion();
}

QString ScrambleText::shownText() const
{
    if (!isRevealing())
        return m_text;
    // With a scale of 2, one second on the clock counts as 0.5 s of the reveal.
    const double seconds = m_scale > 0 ? m_clock.nsecsElapsed() / 1e9 / m_scale : 0;
    return scrambled(m_text, m_duration, seconds);
}

QSize ScrambleText::sizeHint() const
{
    // Measured from the final text, so the layout stays still while the letters flicker.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + metrics.averageCharWidth(), metrics.height()};
}

void ScrambleText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace design
