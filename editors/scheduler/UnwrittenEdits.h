#pragma once

#include "editors/ddl/DdlScript.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QString>

class DataSet;

// Edits an editor takes but does not write: the one comment line its script carries in their place,
// and Apply, which refuses a script of nothing else and says why.
namespace UnwrittenEdits {

// "Changes of <what> are not written", the text of the comment line and of Apply's message.
QString note(const QString &what);
// The block of the comment line.
DdlBlock noteBlock(const QString &what);
// Ends the action with an information message when `script` holds no statement to run.
void refuseEmptyApply(const QString &script, const QString &what);

} // namespace UnwrittenEdits

// Tells whether the rows of watched data sets differ from those they held at the last reset (a
// load): an edit undone by hand counts as none, and rows changed with the controls disabled count too.
class EditWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void watch(const DataSet &dataSet);
    void reset();
    bool edited() const;

private:
    QList<const DataSet *> m_watched;
    QList<QList<QVariantList>> m_loaded; // each watched data set's stored rows at the last reset
};
