#pragma once

#include "DesignSystem/Animator.h"

#include <QList>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

class QDropEvent;
class QLabel;
class QPushButton;

namespace screens {

// The batch screen's large buttons: a taller capsule with the body text in
// semibold, as the guide's large buttons.
inline constexpr int kLargeButtonHeight = 36;
void makeLargeButton(QPushButton *button);

// The dashed card that takes a dropped folder or image files. Only drags that
// carry local files are accepted; remote URLs are left out of every drop.
// While a drag is over it the card lights up and grows a little, and its
// symbol bounces each time a drag comes or goes.
class BatchDropCard : public QWidget {
    Q_OBJECT

public:
    explicit BatchDropCard(QWidget *parent = nullptr);

    bool isTargeted() const { return m_targeted; }
    QString prompt() const;
    QPushButton *chooseButton() const { return m_choose; }
    // The action a drag offering `offered` is taken with: never a move.
    static std::optional<Qt::DropAction> takenAction(Qt::DropActions offered);
    // What the card's motion stands at now: its scale (1 at rest, up to
    // 1.02 while targeted, always 1 under reduce motion) and its symbol's.
    double cardScale() const;
    // The margin the card keeps around itself to grow into.
    static int growRoom();
    double symbolScale() const;
    const design::Animator &targetMotion() const { return m_target; }
    const design::Animator &bounceMotion() const { return m_bounce; }

Q_SIGNALS:
    void dropped(const QList<QUrl> &files);
    void chooseFolder();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setTargeted(bool targeted);
    // Texts and symbol for the targeted state, in the current colours.
    void applyLook();
    // Accepts the event with takenAction when it carries local files.
    bool take(QDropEvent *event);

    bool m_targeted = false;
    // 0 at rest, 1 targeted; the bounce runs 0 to 1 on every change.
    design::Animator m_target;
    design::Animator m_bounce;
    QPixmap m_symbol;
    QWidget *m_icon;
    QLabel *m_prompt;
    QPushButton *m_choose;
};

} // namespace screens
