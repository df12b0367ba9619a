#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

// The small pictures of the catalogue and basket screens, drawn in code so that they follow the
// screen's pixel ratio and need no image files.
namespace CatalogueImages {

// Stock state: 0 "TEDARİK" (on order), 1 "SINIRLI", 2 "YOK", 3 "VAR".
QList<QPixmap> stockStates();
// The campaign mark ("KAMPANYALI").
QPixmap campaign();
// Picture state: 0 "RESİM YOK", 1 "RESİM VAR".
QList<QPixmap> pictureStates();

// The search screen's image list: 0 basket, 1 history, 2 mark, 3 unmark, 4 delete, 5 quantity.
QIcon listIcon(int index);

} // namespace CatalogueImages
