#pragma once

class TTextsStoreEh;

// The session data module's named SQL texts, loaded from the program's resources on first use.
const TTextsStoreEh &BuiltInTexts();
