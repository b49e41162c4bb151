#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace screens {

class SettingsSection;
class SwitchButton;

// A settings page in the grouped style: sections one under another, and a few
// helpers that build the rows every page uses. Texts are plain text.
class SettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit SettingsForm(QWidget *parent = nullptr);

    SettingsSection *addSection(const QString &header = {}, const QString &footer = {});
    // A widget between sections, outside any box.
    void addWidget(QWidget *widget, Qt::Alignment alignment = {});

    // A row with `title` on the leading side and `control` on the trailing side.
    static QWidget *labeledRow(const QString &title, QWidget *control, QWidget *parent = nullptr);
    // A row with `title` and a switch; the switch is returned through `toggle`.
    static QWidget *toggleRow(const QString &title, SwitchButton **toggle, QWidget *parent = nullptr);
    // A pop-up picker that changes only when an option is chosen: the wheel
    // over it scrolls the page instead of changing the setting under it.
    static QComboBox *picker(const QString &accessibleName, QWidget *parent = nullptr);
    // A wrapped line of plain text in the caption size and the secondary colour.
    static QLabel *captionText(const QString &text, QWidget *parent = nullptr);

private:
    QVBoxLayout *m_column;
};

} // namespace screens
