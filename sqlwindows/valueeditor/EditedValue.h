#pragma once

#include <QByteArray>
#include <QVariant>

class Field;
enum class FieldKind;
enum class OracleType;
struct BindValue;

// The editors hold the whole value in memory; anything larger is refused rather than cut.
inline constexpr qint64 MaxEditedValueBytes = qint64(256) << 20;
// A stored value from this size on is tried as a picture first.
inline constexpr int PictureHeaderBytes = 66;

// Kinds whose values the editor takes as they are stored (large and structured values); every other
// kind travels as its display text.
bool IsByteValuedKind(FieldKind kind);

// Throws Error naming the size when `size` bytes exceed the cap.
void CheckEditedValueSize(qint64 size);

// A file's bytes for an editor; throws Error with the system's reason, or when the file is larger
// than the cap.
QByteArray ReadValueFile(const QString &fileName);

// The working copy of one value: text is held as UTF-8, bytes as they are. The value written back
// is the original one when nothing was changed, so an unedited value comes back unchanged.
class EditedValue
{
public:
    // `binary`: the target stores bytes; otherwise the bytes are read back as text.
    EditedValue(const QVariant &value, bool binary);

    // The value of `read`, held for writing into `write` (which decides between bytes and text).
    static EditedValue ofField(const Field &read, const Field &write, FieldKind kind);
    static EditedValue ofParam(const BindValue &param, OracleType type);

    QByteArray bytes;
    bool isBinary() const { return m_binary; }
    bool isChanged() const { return bytes != m_original; }
    // The value to store: bytes, or the text the bytes hold (byte-order mark, UTF-8, legacy code page).
    QVariant value() const;

    // On a changed value: the field's data set goes into edit state when browsing and the field
    // takes the value. Returns whether anything was written.
    bool writeTo(Field &field) const;
    bool writeTo(BindValue &param) const;

private:
    QByteArray m_original;
    bool m_binary;
};
