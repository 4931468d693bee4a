#pragma once
#include <QDialog>

class TFormRel : public QDialog {
    Q_OBJECT
public:
    explicit TFormRel(QWidget *parent = nullptr);
};

extern TFormRel *FormRel;
