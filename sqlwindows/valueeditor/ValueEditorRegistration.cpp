/*
 * Connects the ValueEditors slot to the dialogs that show and edit a field's or parameter's value.
 * For the value editor and the XML editor the path is the same: copy the value out, run the modal
 * dialog on the copy, and write back only when Execute returns true. Cursor values are passed
 * straight on to the result window.
 */
#include "sqlwindows/valueeditor/ValueEditorRegistration.h"

#include "core/services/ValueEditorServices.h"
#include "platform/data/DataSet.h"
#include "platform/oracle/driver/BindValue.h"
#include "sqlwindows/valueeditor/EditedValue.h"
#include "sqlwindows/valueeditor/TFrmCursorResult.h"
#include "sqlwindows/valueeditor/TFrmValueEditor.h"
#include "sqlwindows/valueeditor/TFrmXMLEditor.h"

namespace {

class ValueEditorDialogs : public ValueEditorServices
{
public:
    void ShowValueEditorForFieldAndDataType(Field &read, Field &write, FieldKind kind) override
    {
        const bool byteValued = IsByteValuedKind(kind);
        EditedValue value = EditedValue::ofField(read, write, kind);
        // A value with fewer bytes than a picture header is not tried as a picture.
        const bool tryPicture = byteValued && value.bytes.size() >= PictureHeaderBytes;
        if (TFrmValueEditor::Execute(value, write.isReadOnly(), byteValued, tryPicture))
            value.writeTo(write);
    }

    void ShowValueEditorForParamAndDataType(BindValue &param, OracleType type) override
    {
        const bool byteValued = isLargeOrStructuredType(type);
        EditedValue value = EditedValue::ofParam(param, type);
        if (TFrmValueEditor::Execute(value, false, byteValued, byteValued))
            value.writeTo(param);
    }

    void ShowXMLEditor(Field &read, Field &write) override
    {
        const QString original = read.asString();
        QString text = original;
        // Execute changes text, so the comparison must come after it. OK without a change leaves
        // the data set untouched.
        if (!TFrmXMLEditor::Execute(text, write.isReadOnly()) || text == original)
            return;
        // The data set is put into edit state before the field is assigned, and only if it is not
        // already editing.
        if (!write.dataSet().isEditing())
            write.dataSet().edit();
        write.setAsString(text);
    }

    void OpenDSCursorViewerForParam(BindValue &param, OracleSession &session) override
    {
        TFrmCursorResult::OpenDSCursorViewerForParam(param, session);
    }

    void OpenDSCursorViewerForField(Field &field, OracleSession &session) override
    {
        TFrmCursorResult::OpenDSCursorViewerForField(field, session);
    }
};

} // namespace

void registerValueEditors()
{
    // The slot receives the ownership of the dialogs object.
    ValueEditors::install(std::make_unique<ValueEditorDialogs>());
}
