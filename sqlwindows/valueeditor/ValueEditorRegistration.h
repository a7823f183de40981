#pragma once

// Installs the value editor, the XML editor and the cursor result window in the `ValueEditors`
// slot; called by the composition root.
void registerValueEditors();
