#pragma once

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Mascot.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ScrambleText.h"
#include "DesignSystem/SymbolView.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Shared/Spinner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

class QBoxLayout;

// The small views the welcome guide's pages are made of. Every text is plain
// text, painted in a colour of the palette resolved at paint time, so file
// names never render as markup and dark mode follows at once.
namespace screens::onboardingcontrols {

// A label painted in a palette colour; one line elides, otherwise it wraps.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    TextLabel(const QString &text, const QFont &font, const design::DynamicColor &color,
              QWidget *parent = nullptr);
    void setColor(const design::DynamicColor &color);
    void setSingleLine(bool single);
    void setStruckThrough(bool struck);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    design::DynamicColor m_color;
    bool m_singleLine = false;
};

// The guide's symbols are the design's.
using Symbol = design::SymbolView;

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
    // A link's text style; body unless set.
    void setLinkStyle(design::TextStyle style)
    {
        m_linkStyle = style;
        updateGeometry();
        update();
    }
    QFont buttonFont() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Kind m_kind;
    QString m_symbol;
    design::TextStyle m_linkStyle = design::TextStyle::body;
    bool m_hovered = false;
};

// One choice in a row of capsule segments (the guide's name styles); the
// chosen one is filled with the accent. Tab stops on the chosen segment and
// the arrows move the choice.
class StyleSegment : public QAbstractButton {
    Q_OBJECT
public:
    explicit StyleSegment(const QString &title, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The mascot in a pose that can change: each change shows a new view of
// the pose, which pops in as the design's mascot does when it appears.
class Mascot : public QWidget {
    Q_OBJECT
public:
    using Pose = design::MascotPose;
    Mascot(Pose pose, double size, QWidget *parent = nullptr);
    void setPose(Pose pose);
    Pose pose() const { return m_pose; }

private:
    Pose m_pose;
    double m_size;
    QWidget *m_view = nullptr;
};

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
    design::ScrambleText *m_name;
    bool m_revealed = false;
};

// A new name that decodes itself in, in the ink colour.
design::ScrambleText *scrambledName(const QString &name, const QFont &font, double seconds);

// A row that waits for a name.
QWidget *namingPlaceholderRow(QWidget *parent = nullptr);

} // namespace screens::onboardingcontrols
