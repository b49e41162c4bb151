/*
 * Builds a placeholder of a picture, a title and a message, held in the middle by equal stretches
 * above and below. The constructor does the work: it settles the pose, tries the mascot, the cloud
 * art and the symbol in that order, and records the winner in m_picture beside the widget it made.
 * That record then decides whether the accessible name opens with a description of the mascot. The
 * child widgets have the view as parent, so Qt deletes them with it.
 */
#include "DesignSystem/EmptyStateView.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/MascotView.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Tokens.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace design {
namespace {

// The mascot, the cloud picture, and a symbol shown in their place.
constexpr double kMascotSize = 84;
constexpr QSize kEmptyCloudSize{88, 60};
constexpr double kSymbolSize = 28;
const QString kEmptyCloud = QStringLiteral("EmptyCloud");

// A named picture of our art at a fixed size.
class ArtView : public QWidget {
public:
    ArtView(const QString &name, QSize size, QWidget *parent) : QWidget(parent), m_name(name)
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintImage(painter, QRectF(rect()), m_name);
    }

private:
    QString m_name;
};

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, so that Qt does not guess at markup: a title such as "<b>x</b>" shows
    // exactly as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

std::optional<MascotPose> EmptyStateView::defaultMascot(const QString &symbol)
{
    if (symbol == QLatin1String("cloud"))
        return MascotPose::idle;
    if (symbol == QLatin1String("magnifyingglass"))
        return MascotPose::searching;
    return std::nullopt;
}

EmptyStateView::EmptyStateView(const QString &symbol, const QString &title, const QString &message,
                               std::optional<MascotPose> mascot, QWidget *parent)
    : QWidget(parent), m_mascot(mascot ? mascot : defaultMascot(symbol))
{
    auto *layout = new QVBoxLayout(this);
    const int padding = int(Spacing::xl);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(int(Spacing::sm));
    layout->addStretch(1);

    // A pose alone is not enough, its art must exist too. "magnifyingglass" without the searching
    // art falls through to the symbol, and mascot() still returns the pose while picture() says
    // symbol.
    if (m_mascot && hasImage(mascotAssetName(*m_mascot))) {
        m_picture = Picture::mascot;
        m_pictureWidget = new MascotView(*m_mascot, kMascotSize, true, this);
    } else if (symbol == QLatin1String("cloud") && hasImage(kEmptyCloud)) {
        m_picture = Picture::emptyCloud;
        m_pictureWidget = new ArtView(kEmptyCloud, kEmptyCloudSize, this);
    } else {
        m_picture = Picture::symbol;
        m_pictureWidget = new SymbolView(symbol, kSymbolSize, SystemColor::secondary, this);
    }
    layout->addWidget(m_pictureWidget, 0, Qt::AlignHCenter);

    m_title = plainLabel(title, design::font(TextStyle::headline), this);
    m_message = plainLabel(message, design::font(TextStyle::callout), this);
    m_message->setForegroundRole(QPalette::PlaceholderText); // the secondary text colour
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addStretch(1);

    // One element for assistive technologies.
    QStringList parts;
    // Tests m_picture, not m_mascot, so a pose whose art is missing is not described. With the
    // symbol shown, "No items" and "Add one" give "No items, Add one".
    if (m_picture == Picture::mascot)
        parts << mascotDescription(*m_mascot);
    parts << title << message;
    setAccessibleName(parts.join(QStringLiteral(", ")));
}

} // namespace design
