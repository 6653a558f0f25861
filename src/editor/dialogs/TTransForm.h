// "Transparenz": the transparent key colour of an image object, chosen or taken from the picture.
#pragma once

#include <QDialog>

#include <cstdint>

class ModalSeam;
class QCheckBox;
class QPushButton;
struct CardObject;

class TTransForm : public QDialog {
    Q_OBJECT
public:
    // The colour button asks for the key colour through modal.
    explicit TTransForm(ModalSeam &modal, QWidget *parent = nullptr);

    // Check boxes and working key colour from the object: Transparent, AutoTransp and LineWidth
    // (the key colour, 0x00BBGGRR).
    void Preset(const CardObject &object);
    void StoreInto(CardObject &object) const;

    uint32_t KeyColor() const { return keyColor_; }
    void SetKeyColor(uint32_t color);

    // The colour dialog preset with the key colour; the colour is kept only on OK there.
    void KeyColorBtnClick();

    QCheckBox *TransCheck;
    QPushButton *KeyColorBtn;
    QCheckBox *AutoCheck;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

private:
    ModalSeam &modal_;
    uint32_t keyColor_ = 0;
};

// Shows the transparency dialog for an image object through modal. On OK Transparent,
// AutoTransp and LineWidth are written back and true is returned; on any other result the
// object is left exactly as it was, even when a colour was picked inside.
bool EditTransparency(ModalSeam &modal, QWidget *parent, CardObject &object);
