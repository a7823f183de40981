#pragma once

class QTabWidget;
class QWidget;

// Page-control operations, so that every window switches pages the same way.

// Makes the page control the sheet's parent and adds it as the last page, captioned with the
// sheet's window title.
void AddTabSheet(QTabWidget &pageControl, QWidget &ATabSheet);

// Makes the sheet the current page and tells the page control's listeners once, also when the
// sheet already was the current page.
void SetActivePageWj(QTabWidget &pageControl, QWidget &AValue);
