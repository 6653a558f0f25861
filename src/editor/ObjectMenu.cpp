/*
 * Builds the object context menu and, before each showing, fits it to one object. Each entry is
 * made by the same lambda, which sets caption, object name and status tip and stores a bit mask of
 * object kinds as the dynamic property "kinds". PrepareFor enables each non-separator action by
 * testing that mask against the object's Kind. It then sets the check marks for alignment, aspect
 * and shape. The alignment and shape entries sit in QActionGroups so that checking one entry
 * unchecks the others in its group.
 */
#include "editor/ObjectMenu.h"

#include "document/core/ObjectKinds.h"

#include <QAction>
#include <QActionGroup>

namespace {

// Which kinds an entry is offered for.
constexpr unsigned ForFigure = KindBit(KindFigure);
constexpr unsigned ForText = KindBit(KindText);
constexpr unsigned ForImage = KindBit(KindImage);
constexpr unsigned ForQrCode = KindBit(KindQrCode);
// One bit for each kind, the low kObjectKindCount bits: with the four kinds of the property
// panel's table this is 0xF.
constexpr unsigned ForAll = (1u << kObjectKindCount) - 1;

// One menu row: name becomes the QObject name, caption the visible text with its & mnemonic, hint
// the status tip, and kinds the mask read back by OfferedFor.
struct Entry {
    const char *name;
    const char *caption;
    const char *hint;
    unsigned kinds;
};

// A kind that IsKnownKind rejects disables every entry. An action without a "kinds" property reads
// as 0 through toUInt and is disabled as well.
bool OfferedFor(const QAction *action, int kind)
{
    const unsigned kinds = action->property("kinds").toUInt();
    return IsKnownKind(kind) && (kinds & KindBit(kind)) != 0;
}

} // namespace

ObjectMenu::ObjectMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const Entry &e) {
        QAction *a = addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QLatin1String(e.name));
        a->setStatusTip(QString::fromUtf8(e.hint));
        // Stored on the action itself, so PrepareFor needs no separate table to decide what to
        // enable.
        a->setProperty("kinds", e.kinds);
        return a;
    };
    DeleteItem = add({"Lschen1", "&Löschen...", "Löscht das Objekt", ForAll});
    DeleteItem->setShortcut(QKeySequence::Delete);
    // Without this, Qt may leave the Delete key out of the context menu's text.
    DeleteItem->setShortcutVisibleInContextMenu(true);
    addSeparator();
    CutItem = add({"Ausschneiden2", "&Ausschneiden", "Schneidet das Objekt aus und legt es in die Zwischenablage", ForAll});
    CopyItem = add({"Kopieren2", "&Kopieren", "Kopiert das Objekt in die Zwischenablage", ForAll});
    PasteItem = add({"Einfgen2", "&Einfügen", "Fügt das Objekt aus der Zwischenablage ein", ForAll});
    DuplicateItem = add({"Duplizieren2", "&Duplizieren", "Legt eine Kopie des Objekts daneben", ForAll});
    addSeparator();
    FrontItem = add({"Nachvorne1", "Nach &vorne", "Bringt das Objekt nach vorne, so daß es immer sichtbar ist", ForAll});
    BackItem = add({"Nachhinten1", "Nach &hinten", "Bringt das Objekt nach hinten, also hinter alle anderen Objekte", ForAll});
    addSeparator();
    FarbeM = add({"FarbeM", "&Farbe...", "Ändert die Farbe das Objekts", ForFigure | ForText | ForQrCode});
    SchriftartM = add({"SchriftartM", "&Schriftart...", "Ändert die Schriftart", ForText});
    EffectsItem = add({"Texteffekte1", "&Texteffekte...", "", ForText});
    addSeparator();
    alignGroup_ = new QActionGroup(this);
    const Entry aligns[] = {{"Linksbndig1", "Linksbündig", "", ForText},
                            {"Zentriert1", "Zentriert", "", ForText},
                            {"Rechtsbndig1", "Rechtsbündig", "", ForText}};
    // The bound 3 must match the size of aligns and of AlignItems.
    for (size_t i = 0; i < 3; ++i) {
        AlignItems[i] = add(aligns[i]);
        AlignItems[i]->setCheckable(true);
        alignGroup_->addAction(AlignItems[i]);
    }
    addSeparator();
    TransparencyItem = add({"Transparenz1", "Transparen&z...", "", ForImage});
    KeepAspectItem = add({"Seitenverhltnisbeibehalten1", "Se&itenverhältnis beibehalten",
                          "Hiermit wird das Bild nicht verzerrt, sollte immer an sein", ForImage});
    KeepAspectItem->setCheckable(true);
    addSeparator();
    RotLeftItem = add({"Nachlinksrotieren1", "Nach links rotieren", "", ForText | ForImage | ForQrCode});
    RotRightItem = add({"Nachrechtsrotieren1", "Nach rechts rotieren", "", ForText | ForImage | ForQrCode});
    addSeparator();
    shapeGroup_ = new QActionGroup(this);
    const Entry shapes[] = {
        {"Kreis1", "&Kreis", "Das Objekt ist ein Kreis", ForFigure},
        {"Ellipse1", "&Ellipse", "Das Objekt ist eine Ellipse", ForFigure},
        {"Quadrat1", "&Quadrat", "Das Objekt ist ein Quadrat", ForFigure},
        {"Rechteck1", "&Rechteck", "Das Objekt ist ein Rechteck", ForFigure},
        {"Quadratabgerundet1", "&Quadrat &abgerundet", "Das Objekt ist ein abgerundetes Quadrat", ForFigure},
        {"Rechteckabgerundet1", "Rechteck a&bgerundet", "Das Objekt ist ein abgerundetes Rechteck", ForFigure},
        {"Liniehorizontal1", "Linie &horizontal", "Das Objekt ist eine horizontale Linie", ForFigure},
        {"Linievertikal1", "Linie &vertikal", "Das Objekt ist eine vertikale Linie", ForFigure},
        {"Linieschrghoch1", "Linie schräg hoch", "", ForFigure},
        {"Linieschrgrunter1", "Linie schräg runter", "", ForFigure},
    };
    // The bound 10 must match shapes and ShapeItems. The index i is the shape number that
    // PrepareFor compares with object.Shape.
    for (size_t i = 0; i < 10; ++i) {
        ShapeItems[i] = add(shapes[i]);
        ShapeItems[i]->setCheckable(true);
        shapeGroup_->addAction(ShapeItems[i]);
    }
}

void ObjectMenu::PrepareFor(const Tobs &object)
{
    // Separators are skipped, so only real entries are enabled or disabled.
    for (QAction *a : actions())
        if (!a->isSeparator()) a->setEnabled(OfferedFor(a, object.Kind));
    // Pasting needs no object of a kind: it is offered whenever the clipboard holds one.
    if (object.Kind == KindText && object.Align >= 0 && object.Align <= 2) AlignItems[size_t(object.Align)]->setChecked(true);
    KeepAspectItem->setChecked(object.KeepAspect);
    // A shape outside 0..9 checks nothing.
    shapeGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (size_t i = 0; i < ShapeItems.size(); ++i) ShapeItems[i]->setChecked(object.Shape == int(i));
    shapeGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
}
