#pragma once

#include "editors/ddl/DdlScript.h"

#include <QObject>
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

// Notes whether the rows of watched data sets were edited since the last reset (a load).
class EditWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void watch(const DataSet &dataSet);
    void reset() { m_edited = false; }
    bool edited() const { return m_edited; }

private:
    bool m_edited = false;
};
