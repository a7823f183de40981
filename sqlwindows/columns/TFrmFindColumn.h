#pragma once

#include "shell/dialogs/TBaseForm.h"

#include <optional>

class QComboBox;
class QStringListModel;

// "Find Column In Grid": a combo over the captions of a grid's columns whose list, while typing,
// keeps the captions that contain the typed text; Search (or Enter) closes with the typed text.
class TFrmFindColumn : public TBaseForm
{
    Q_OBJECT

public:
    TFrmFindColumn(const QStringList &captions, QWidget *parent);

    QComboBox &CBColumns() const { return *m_columns; }
    QString columnName() const;

    // Shows the dialog for these captions; the typed text on Search, nothing on Esc.
    static std::optional<QString> Execute(const QStringList &captions, QWidget *parent);

private:
    QStringListModel *MTColumns;
    QComboBox *m_columns;
};
