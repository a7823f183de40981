#pragma once

#include "core/services/ServiceSlot.h"
#include "platform/data/Field.h"

class OracleSession;
enum class OracleType;
struct BindValue;

// The modal editors of one value and the read-only window of a cursor's rows, for the result grid
// and for windows below the SQL execution windows (parameters, file viewers).
class ValueEditorServices
{
public:
    virtual ~ValueEditorServices() = default;

    // Reads the value from `read`; on OK writes the edited value into `write` (its data set put into
    // edit state when browsing, not posted). `kind` says whether the value travels as bytes.
    virtual void ShowValueEditorForFieldAndDataType(Field &read, Field &write, FieldKind kind) = 0;
    // The same for a bind parameter; never read-only.
    virtual void ShowValueEditorForParamAndDataType(BindValue &param, OracleType type) = 0;
    virtual void ShowXMLEditor(Field &read, Field &write) = 0;
    // The rows of an executed REF CURSOR out parameter, read through `session`.
    virtual void OpenDSCursorViewerForParam(BindValue &param, OracleSession &session) = 0;
    // The rows of a cursor or nested-table field of the current record.
    virtual void OpenDSCursorViewerForField(Field &field, OracleSession &session) = 0;
};

class NullValueEditorServices : public ValueEditorServices
{
public:
    void ShowValueEditorForFieldAndDataType(Field &, Field &, FieldKind) override {}
    void ShowValueEditorForParamAndDataType(BindValue &, OracleType) override {}
    void ShowXMLEditor(Field &, Field &) override {}
    void OpenDSCursorViewerForParam(BindValue &, OracleSession &) override {}
    void OpenDSCursorViewerForField(Field &, OracleSession &) override {}
};

using ValueEditors = ServiceSlot<ValueEditorServices, NullValueEditorServices>;

// The value editor on one field, reading and writing it.
inline void ShowValueEditorForField(Field &field)
{
    ValueEditors::get().ShowValueEditorForFieldAndDataType(field, field, field.kind());
}
