#pragma once

#include "AppCore/BatchRenameModel.h"
#include "DesignSystem/Animator.h"
#include "Screens/BatchRename/BatchRowMarks.h"

#include <optional>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class Spinner;
class ThumbnailLabel;

// One file of the batch preview: include box, thumbnail, the current name
// (struck through while it will be replaced), the editable new name or a
// "Naming…" note, and a status mark. Edits go straight to the model's row.
class BatchRowWidget : public QWidget {
    Q_OBJECT

public:
    BatchRowWidget(appcore::BatchRenameModel *batch, qsizetype index, indexer::ThumbnailCache *thumbnails,
                   QWidget *parent = nullptr);

    // Shows the row as the model holds it; `locked` while the batch applies.
    void showRow(const appcore::BatchRenameModel::Row &row, bool locked);

    // The height every row takes, naming or named, so rows never move.
    int rowHeight() const;
    DimmingCheckBox *includeBox() const { return m_include; }
    BatchStatusMark *statusMark() const { return m_status; }
    // The opacity the row is drawn at now: 1 included or renamed, else 0.55.
    double rowOpacity() const;
    QLineEdit *nameField() const { return m_name; }
    QLabel *currentName() const { return m_current; }
    // The status mark's text: "Renamed", the error, "Already named" or empty.
    QString statusText() const { return m_statusText; }
    bool isNaming() const;
    // The spinner and text shown while the name is being proposed.
    Spinner *namingSpinner() const { return m_spinner; }
    QLabel *namingText() const { return m_namingText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elideCurrentName();
    // Draws the row's parts at the fade's current opacity.
    void applyOpacity();

    appcore::BatchRenameModel *m_batch;
    qsizetype m_index;
    DimmingCheckBox *m_include;
    ThumbnailLabel *m_thumbnail;
    QLabel *m_current;
    QLineEdit *m_name;
    QWidget *m_naming;
    Spinner *m_spinner;
    QLabel *m_namingText;
    BatchStatusMark *m_status;
    // What the row last showed of `renamed`; none before its first showing.
    std::optional<bool> m_shownRenamed;
    design::Animator m_fade;
    QString m_statusText;
    QString m_fullName;
};

} // namespace screens
