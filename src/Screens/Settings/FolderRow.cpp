/*
 * Builds the settings row of one watched folder and forwards its clicks to the settings actions.
 * The path with its buttons comes first, then the switch for all images, then monthly filing with
 * an optional destination. Clicking a switch does not edit the record: the handler puts both
 * switches back to the stored values and then calls the action, so they show what is recorded
 * rather than what was asked for.
 */
#include "Screens/Settings/FolderRow.h"

#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Settings/SettingsActions.h"
#include "Screens/Settings/SettingsForm.h"
#include "Screens/Settings/SettingsMetrics.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/SwitchButton.h"
#include "Screens/Shared/SymbolLabel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace screens {

namespace texts = settingstexts;

namespace {

// The caller connects to *toggle right after this returns, so toggleRow must have set it. The
// smaller font goes to the first label found; a row without one stays as built.
QWidget *smallToggleRow(const QString &title, SwitchButton **toggle, QWidget *parent)
{
    QWidget *row = SettingsForm::toggleRow(title, toggle, parent);
    if (auto *label = row->findChild<QLabel *>())
        label->setFont(design::font(design::TextStyle::caption));
    return row;
}

} // namespace

// With home "/home/u/", cleaned to "/home/u", the path "/home/u/Pics" becomes "~/Pics" and home
// itself "~". The slash in the prefix test keeps "/home/u2" unchanged. An empty or root home
// shortens nothing.
QString FolderRow::abbreviatedPath(const QString &path, const QString &home)
{
    const QString base = QDir::cleanPath(home);
    if (base.isEmpty() || base == QStringLiteral("/"))
        return path;
    if (path == base)
        return QStringLiteral("~");
    if (path.startsWith(base + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(base.size());
    return path;
}

// At 23:30 UTC on the last day of January, a zone one hour ahead already gets month 02.
QString FolderRow::filingMonth(const QDateTime &now)
{
    // Files are filed by their local month, so the preview is too.
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM"));
}

FolderRow::FolderRow(SettingsActions &actions, store::WatchedFolder folder, bool unavailable,
                     std::optional<QString> destinationName, const QDateTime &now, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_folder(std::move(folder)), m_unavailable(unavailable)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(design::Spacing::xs));

    auto *top = new QHBoxLayout;
    top->setSpacing(int(design::Spacing::sm));
    top->addWidget(m_unavailable
                       ? new SymbolLabel(QStringLiteral("exclamationmark.triangle"),
                                         SymbolLabel::Tint::warning, int(design::Metrics::symbol), this)
                       : new SymbolLabel(QStringLiteral("folder"), SymbolLabel::Tint::accent,
                                         int(design::Metrics::symbol), this));
    // Eliding in the middle keeps the start of the path and the folder's own name readable; the
    // stretch gives the label the row's spare width.
    m_path = new ElidedLabel(abbreviatedPath(m_folder.path, QDir::homePath()), Qt::ElideMiddle, this);
    top->addWidget(m_path, 1);
    if (m_unavailable) {
        m_chooseAgain = new QPushButton(texts::chooseAgain.toString(), this);
        // This is a plain add: the action gets no hint of which folder it is meant to replace.
        connect(m_chooseAgain, &QPushButton::clicked, this, [this] { m_actions.addFolder(); });
        top->addWidget(m_chooseAgain);
    }
    m_remove = new QToolButton(this);
    m_remove->setAutoRaise(true);
    auto *minus = new SymbolLabel(QStringLiteral("minus.circle"), SymbolLabel::Tint::secondary,
                                  int(design::Metrics::largeSymbol), m_remove);
    // The symbol lies on top of the button as its child, so presses have to pass through it to
    // reach the button.
    minus->setAttribute(Qt::WA_TransparentForMouseEvents);
    constexpr int button = int(SettingsMetrics::removeButton);
    m_remove->setFixedSize(button, button);
    // Centres the symbol by hand, as the button has no layout: a button of 28 and a symbol of 18
    // give 5. This holds only while the button's size is fixed.
    constexpr int inset = int(SettingsMetrics::removeButton - design::Metrics::largeSymbol) / 2;
    minus->move(inset, inset);
    m_remove->setAccessibleName(texts::stopWatching.toString());
    m_remove->setToolTip(texts::stopWatching.toString());
    connect(m_remove, &QToolButton::clicked, this, [this] { m_actions.removeFolder(m_folder); });
    top->addWidget(m_remove);
    column->addLayout(top);

    column->addWidget(smallToggleRow(texts::allImages.toString(), &m_allImages, this));
    connect(m_allImages, &SwitchButton::clicked, this, [this](bool on) {
        // The copy keeps the argument valid even if the action leads to this row being deleted.
        // For the same reason the switches are reset first: nothing of the row is touched after
        // the call. `on` still holds the requested value.
        const store::WatchedFolder folder = m_folder;
        showRecord();
        m_actions.setAllImages(folder, on);
    });

    auto *filing = new QHBoxLayout;
    filing->setSpacing(int(design::Spacing::sm));
    auto *filingLabel = new QLabel(texts::fileByMonth.toString(), this);
    filingLabel->setTextFormat(Qt::PlainText);
    filingLabel->setWordWrap(true);
    filingLabel->setFont(design::font(design::TextStyle::caption));
    filing->addWidget(filingLabel, 1);
    // Without a name there is neither a destination label nor a change button, just the switch; an
    // empty name that is present still creates both.
    if (destinationName) {
        // Both values go in with one arg call, so a "%2" inside the folder's name stays as it is
        // instead of being replaced by the month.
        m_destination =
            new QLabel(texts::destination.toString().arg(*destinationName, filingMonth(now)), this);
        // Keeps a name containing markup, such as "<b>", from being read as rich text.
        m_destination->setTextFormat(Qt::PlainText);
        m_destination->setFont(design::fixedFont(design::pixelSize(design::TextStyle::caption)));
        m_destination->setForegroundRole(QPalette::PlaceholderText);
        filing->addWidget(m_destination);
        m_change = new QPushButton(texts::changeDestination.toString(), this);
        m_change->setFont(design::font(design::TextStyle::caption));
        connect(m_change, &QPushButton::clicked, this, [this] { m_actions.chooseDestination(m_folder); });
        filing->addWidget(m_change);
    }
    m_filing = new SwitchButton(texts::fileByMonth.toString(), this);
    filing->addWidget(m_filing);
    column->addLayout(filing);
    connect(m_filing, &SwitchButton::clicked, this, [this](bool on) {
        const store::WatchedFolder folder = m_folder;
        showRecord();
        // Turning filing on means choosing a destination, even when one is already shown. The
        // switch has gone back to the record by then, so abandoning the choice needs no undoing
        // here.
        if (on)
            m_actions.chooseDestination(folder);
        else
            m_actions.stopFiling(folder);
    });
    // Must come after both switches exist, as it sets them without checking.
    showRecord();
}

// The order is fixed, but the choose-again button is created only for an unavailable folder and
// the change button only with a destination name, so callers must check entries before use.
QList<QWidget *> FolderRow::controls() const
{
    return {m_chooseAgain, m_remove, m_allImages, m_filing, m_change};
}

void FolderRow::showRecord()
{
    m_allImages->setChecked(m_folder.allImages);
    m_filing->setChecked(m_folder.autoFile);
}

} // namespace screens
