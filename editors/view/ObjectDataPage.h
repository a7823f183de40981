#pragma once

#include <QWidget>

class TFrmMDIChild;
class TFrmQuerySelectResult;
class OracleSession;

// The Data tab of the view and materialized view editors: a result form, made on the first showing,
// that runs a query on the editor's session and leaves the session's commit mode as the user set it.
class ObjectDataPage : public QWidget
{
    Q_OBJECT

public:
    ObjectDataPage(TFrmMDIChild &editor, OracleSession &session);

    // Runs `sql` into the result form; an error is shown and leaves the result closed.
    void showQuery(const QString &sql);

private:
    TFrmMDIChild &m_editor;
    OracleSession &m_session;
    TFrmQuerySelectResult *FrmData = nullptr;
};
