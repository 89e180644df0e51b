// Builds a default font, sets it to 14 pixels and returns it.
QFont planted()
{
    QFont font;
    font.setPixelSize(14);
    return font;
}
