#pragma once

#include <QPushButton>

// A push button whose content is a layout of labels and icons (a card, a row of a list): it is as
// large as its layout wants, and its labels let clicks through to it.
class FundCardButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FundCardButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void childEvent(QChildEvent *event) override;
};
