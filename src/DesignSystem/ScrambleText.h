#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

// A line of text that decodes itself: for `duration` seconds after it
// becomes active, characters not yet revealed (a prefix grows from the left)
// flicker through letters and digits; then, while inactive, and whenever
// motion is reduced, the plain text. Assistive technologies always get the
// final text. Font and colour are the widget's own (setFont, the palette's
// WindowText). Its frame timer runs only while it flickers.
namespace design {

class ScrambleText : public QWidget {
    Q_OBJECT
public:
    ScrambleText(const QString &text, bool active, double duration, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setDuration(double seconds);

    // What shows now.
    QString shownText() const;
    bool isRevealing() const;

    // What shows `seconds` into a reveal of `text` lasting `duration`. Any
    // time, negative or not a number included, gives a character of the
    // alphabet or of the text at every place.
    static QString scrambled(const QString &text, double duration, double seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reveal();

    QString m_text;
    bool m_active;
    double m_duration;
    bool m_shownOnce = false;
    bool m_started = false; // `start` is set
    bool m_finished = false;
    QElapsedTimer m_clock;
    double m_scale = 1;
    QTimer m_frames;
};

} // namespace design
