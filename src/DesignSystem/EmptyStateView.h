#pragma once

#include "DesignSystem/Mascot.h"

#include <QWidget>

#include <optional>

class QLabel;

// A centred picture, title and message for a list or pane with nothing in
// it. The picture: the mascot in its pose (84 px) when that art exists;
// else, for the symbol "cloud", the "EmptyCloud" art (88 x 60); else the
// symbol at 28 px. Without a pose, "cloud" picks idle and
// "magnifyingglass" searching. Title and message are shown as plain text.
namespace design {

class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    enum class Picture { mascot, emptyCloud, symbol };

    EmptyStateView(const QString &symbol, const QString &title, const QString &message,
                   std::optional<MascotPose> mascot = std::nullopt, QWidget *parent = nullptr);

    // The pose a symbol implies when the caller gives none.
    static std::optional<MascotPose> defaultMascot(const QString &symbol);

    Picture picture() const { return m_picture; }
    std::optional<MascotPose> mascot() const { return m_mascot; }
    QWidget *pictureWidget() const { return m_pictureWidget; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }

private:
    std::optional<MascotPose> m_mascot;
    Picture m_picture;
    QWidget *m_pictureWidget;
    QLabel *m_title;
    QLabel *m_message;
};

} // namespace design
