#pragma once

#include <QLineEdit>

namespace screens {

// The line edit of an inline rename: Return submits, Escape cancels.
class InlineRenameField : public QLineEdit {
    Q_OBJECT

public:
    explicit InlineRenameField(const QString &text, QWidget *parent = nullptr);

Q_SIGNALS:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace screens
