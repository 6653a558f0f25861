// The object context menu PopupMenu1: every entry with its hint, its check group and the
// kinds of object it is offered for.
#pragma once

#include <QMenu>

#include <array>

class QAction;
class QActionGroup;
class Tobs;

class ObjectMenu : public QMenu {
    Q_OBJECT
public:
    explicit ObjectMenu(QWidget *parent = nullptr);

    // Enables and checks the entries for the object, as PopItUp does before showing the menu.
    void PrepareFor(const Tobs &object);

    QAction *DeleteItem;
    QAction *CutItem;
    QAction *CopyItem;
    QAction *PasteItem;
    QAction *DuplicateItem;
    QAction *FrontItem;
    QAction *BackItem;
    QAction *FarbeM;
    QAction *SchriftartM;
    QAction *EffectsItem;
    std::array<QAction *, 3> AlignItems{}; // "Linksbündig", "Zentriert", "Rechtsbündig"
    QAction *TransparencyItem;
    QAction *KeepAspectItem;
    QAction *RotLeftItem;
    QAction *RotRightItem;
    std::array<QAction *, 10> ShapeItems{}; // "&Kreis" .. "Linie schräg runter"

private:
    QActionGroup *alignGroup_;
    QActionGroup *shapeGroup_;
};
