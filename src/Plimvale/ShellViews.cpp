#include "Plimvale/ShellViews.h"

#include "Plimvale/CapsulePhase.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The layout belongs to the returned widget, so a caller can append more rows through layout(), as
// the popover does with its buttons.
QWidget *placeholder(const QString &title, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    auto *label = new QLabel(title, widget);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return widget;
}

} // namespace

ShellViews ShellViews::placeholders()
{
    ShellViews views;
    views.mainWindow = [](appcore::AppState &, QWidget *parent) {
        return placeholder(QStringLiteral("Plimvale"), parent);
    };
    views.popover = [](appcore::AppState &, std::function<void()> openLibrary,
                       std::function<void()> openSettings, QWidget *parent) {
        QWidget *widget = placeholder(QStringLiteral("Plimvale"), parent);
        auto *library = new QPushButton(QStringLiteral("Open Library"), widget);
        auto *settings = new QPushButton(QStringLiteral("Settings"), widget);
        // The callback is copied into the slot and called unchecked, so it must not be empty: an
        // empty std::function throws when called.
        QObject::connect(library, &QPushButton::clicked, widget, [openLibrary] { openLibrary(); });
        QObject::connect(settings, &QPushButton::clicked, widget, [openSettings] { openSettings(); });
        widget->layout()->addWidget(library);
        widget->layout()->addWidget(settings);
        return widget;
    };
    views.searchPanel = [](appcore::AppState &, appcore::SearchModel &, std::function<void()>,
                           QWidget *parent) {
        return placeholder(QStringLiteral("Search Screenshots"), parent);
    };
    views.capsule = [](CapsulePhase &phase, std::function<void(const store::Screenshot &)>, QWidget *parent) {
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        // The capsule is dark in both schemes.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        // The phase is held by reference, but the slot runs only while both it and the label
        // exist, since Qt drops the connection when either is destroyed.
        const auto refresh = [label, &phase] {
            switch (phase.kind()) {
            case CapsulePhase::Kind::hidden:
                label->clear();
                break;
            case CapsulePhase::Kind::naming:
                label->setText(QStringLiteral("Naming\u2026"));
                break;
            case CapsulePhase::Kind::renamed:
                label->setText(phase.screenshot()->currentName);
                break;
            }
        };
        QObject::connect(&phase, &CapsulePhase::changed, label, refresh);
        // The signal reports later changes only; without this call the label would stay blank for
        // a phase already under way.
        refresh();
        return label;
    };
    return views;
}

} // namespace shell
