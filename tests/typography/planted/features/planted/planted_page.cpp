// Sets text sizes by several routes: font and format setters, a QFont constructor, a style sheet
// and inline HTML.
void plant(QLabel *label, QFont &font, QTextCharFormat &format)
{
    font.setPixelSize(13);
    format.setFontPointSize(9.5);
    label->setFont(QFont(QStringLiteral("Sans"), 12));
    label->setStyleSheet(QStringLiteral("color: red; font-size: 11px;"));
    label->setText(QStringLiteral("<b style='font-size:20px'>1</b>"));
    font.setPixelSize(size * 2 / 5);
}
