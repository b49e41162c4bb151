#pragma once

#include "DesignSystem/Palette.h"
#include "Screens/OnboardingSummary.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <QWidget>

class QBoxLayout;

// The small views the welcome guide's pages are made of. Every text is plain
// text, painted in a colour of the palette resolved at paint time, so file
// names never render as markup and dark mode follows at once.
namespace screens::onboardingpieces {

// A label painted in a palette colour; one line elides, otherwise it wraps.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    TextLabel(const QString &text, const QFont &font, const design::DynamicColor &color,
              QWidget *parent = nullptr);
    void setColor(const design::DynamicColor &color);
    void setSingleLine(bool single);
    void setStruckThrough(bool struck);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    design::DynamicColor m_color;
    bool m_singleLine = false;
};

// One of the guide's symbols, drawn in a palette colour.
class Symbol : public QWidget {
    Q_OBJECT
public:
    Symbol(const QString &name, double size, const design::DynamicColor &color, QWidget *parent = nullptr);
    void setSymbol(const QString &name, const design::DynamicColor &color);
    QString name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    double m_size;
    design::DynamicColor m_color;
};

// A card filled with the raised colour, in a rounded rectangle.
class RaisedBox : public QWidget {
    Q_OBJECT
public:
    explicit RaisedBox(double radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
};

// The guide's buttons: prominent (the default action), glass, or a link.
class GuideButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { prominent, glass, link };
    GuideButton(const QString &title, Kind kind, QWidget *parent = nullptr);
    void setSymbol(const QString &symbol)
    {
        m_symbol = symbol;
        updateGeometry();
    }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind)
    {
        m_kind = kind;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont buttonFont() const;
    Kind m_kind;
    QString m_symbol;
    bool m_hovered = false;
};

// A small progress indicator; it turns only while shown and motion is on.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};

// A key of the keyboard as a small glass cap.
class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString &key, QWidget *parent = nullptr);
    void setKey(const QString &key);
    QString key() const { return m_key; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
};

// The mascot, drawn in one of its moods.
class Mascot : public QWidget {
    Q_OBJECT
public:
    enum class Pose { idle, naming, happy, searching, oops, thanks };
    Mascot(Pose pose, double size, QWidget *parent = nullptr);
    void setPose(Pose pose);
    Pose pose() const { return m_pose; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Pose m_pose;
    double m_size;
};
Mascot::Pose poseFor(onboardingsummary::PileMood mood);

// The title and subtitle block at the top of every page.
QWidget *pageHeader(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
// The header with the mascot beside it.
QWidget *headerWithMascot(const QString &title, const QString &subtitle, Mascot::Pose pose, double size,
                          QWidget *parent = nullptr);
// A tinted card with a symbol and a wrapping text.
QWidget *tipRow(const QString &symbol, const QString &text, QWidget *parent = nullptr);
// A card of the raised colour holding `content`'s layout with 12 of padding.
RaisedBox *statusCard(QBoxLayout *content, double radius, QWidget *parent = nullptr);

// One example rename: the old name, struck through once revealed, and the new.
class ExampleRow : public RaisedBox {
    Q_OBJECT
public:
    ExampleRow(const QString &original, const QString &name, bool revealed, QWidget *parent = nullptr);
    void setRevealed(bool revealed);
    bool revealed() const { return m_revealed; }

private:
    Symbol *m_icon;
    TextLabel *m_original;
    TextLabel *m_name;
    bool m_revealed = false;
};

// A row that waits for a name.
QWidget *namingPlaceholderRow(QWidget *parent = nullptr);

} // namespace screens::onboardingpieces
