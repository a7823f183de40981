#pragma once

class QCheckBox;
class QLineEdit;

// Letters typed into a name edit turn to upper case while the case-sensitive check box is off, as a
// plain Oracle name is stored.
void UpperCaseTypingUnlessChecked(QLineEdit &edit, const QCheckBox &caseSensitive);
