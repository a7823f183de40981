#pragma once

#include "editors/ddl/QueueScript.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"

#include <QHash>

class EditorRead;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The editor of an advanced queue: its queue table, type, comment, retries, retention and whether
// enqueue and dequeue are enabled. A new queue is created (and started), an existing one changed
// through DBMS_AQADM. Reads on the window's session.
class TFrmEditorQueue : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorQueue(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    QueueDef formDef() const;
    void showDef(const QueueDef &def);
    void CBForeverClick();
    // The owner's queue tables as the table box's items, read once per owner.
    void listQueueTables(const QString &owner);

    QLineEdit *EName;
    QComboBox *CBOwner;
    QComboBox *CBTableName;
    QPushButton *btnCreateQueueTable;
    QComboBox *CBQueueType;
    QLineEdit *EComment;
    QLineEdit *EMaxRetries;
    QLineEdit *EDelayRetries;
    QComboBox *CBDelayRetries;
    QLineEdit *ERetentionTime;
    QComboBox *CBRetentionTime;
    QCheckBox *CBForever;
    QRadioButton *RBEnqueueEnabled;
    QRadioButton *RBEnqueueDisabled;
    QRadioButton *RBDequeueEnabled;
    QRadioButton *RBDequeueDisabled;
    std::optional<QueueDef> m_loaded; // none for a new queue
    QHash<QString, QStringList> m_queueTables; // by owner as typed
    EditorRead *m_queueTablesRead; // the owner's queue tables, on a worker
};
