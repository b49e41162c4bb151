#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QDropEvent;
class QLabel;
class QPushButton;

namespace screens {

// The dashed card that takes a dropped folder or image files. Only drags that
// carry local files are accepted; remote URLs are left out of every drop.
class BatchDropCard : public QWidget {
    Q_OBJECT

public:
    explicit BatchDropCard(QWidget *parent = nullptr);

    bool isTargeted() const { return m_targeted; }
    QString prompt() const;
    QPushButton *chooseButton() const { return m_choose; }
    // The action a drag offering `offered` is taken with: never a move.
    static std::optional<Qt::DropAction> takenAction(Qt::DropActions offered);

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
    // Accepts the event with takenAction when it carries local files.
    bool take(QDropEvent *event);

    bool m_targeted = false;
    QLabel *m_icon;
    QLabel *m_prompt;
    QPushButton *m_choose;
};

} // namespace screens
