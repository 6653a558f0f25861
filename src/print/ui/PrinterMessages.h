// Messages about the printer that preview, printing and the image export share.
#pragma once

class QWidget;

// "Diese Meldung dürfte nie erscheinen. …": a printer whose horizontal and vertical
// resolutions differ, which the sheet geometry does not expect.
void ReportUnequalResolution(QWidget *parent);
