// "Effekte": outline and shadow of a text object, their colours and the shadow's distances.
#pragma once

#include <QDialog>

#include <cstdint>

class DecimalSpinBox;
class ModalSeam;
class QCheckBox;
class QPushButton;
struct CardObject;

class TEffektForm : public QDialog {
    Q_OBJECT
public:
    // The colour buttons ask for colours through modal.
    explicit TEffektForm(ModalSeam &modal, QWidget *parent = nullptr);

    // Check boxes, working colours and distances from the object: Outline, Shadow, Color2 (the
    // outline colour), FillMode (the shadow colour), ShadowDX, ShadowDY.
    void Preset(const CardObject &object);
    // The same fields back into the object, the distances truncated toward zero (units of
    // 0.1 mm).
    void StoreInto(CardObject &object) const;

    // The working colours (0x00BBGGRR); the "Farbe" buttons change them when a colour is chosen.
    uint32_t OutlineColor() const { return outlineColor_; }
    uint32_t ShadowColor() const { return shadowColor_; }
    void SetOutlineColor(uint32_t color);
    void SetShadowColor(uint32_t color);

    // The colour dialog preset with the working colour; the colour is kept only on OK there.
    void OutlineColorBtnClick();
    void ShadowColorBtnClick();

    // Takes distances still being typed as entered, then accepts (OK, Return).
    void accept() override;

    QCheckBox *UmrCheck;
    QPushButton *OutlineColorBtn;
    QCheckBox *SchattCheck;
    QPushButton *ShadowColorBtn;
    DecimalSpinBox *ShadowDXField;
    DecimalSpinBox *ShadowDYField;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

private:
    ModalSeam &modal_;
    uint32_t outlineColor_ = 0;
    uint32_t shadowColor_ = 0;
};

// Shows the effects dialog for object through modal. On OK the fields above are written back
// and true is returned; on any other result the object is left exactly as it was, even when a
// colour was picked inside.
bool EditTextEffects(ModalSeam &modal, QWidget *parent, CardObject &object);
