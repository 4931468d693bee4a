#pragma once
#include <QDialog>

class TFormVar : public QDialog {
    Q_OBJECT
public:
    explicit TFormVar(QWidget *parent = nullptr);
};

extern TFormVar *FormVar;
