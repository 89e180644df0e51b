// First in the include path of the layers below the user interface (app_base_objects, app/CMakeLists.txt).
// Every header of Qt Widgets includes this one, so a widget header named through Qt's own folder
// (<QtWidgets/QWidget>) stops here as <QWidget> does, which that path does not reach at all.
#error "core, domain and data (a feature's own too) compile without Qt Widgets: what needs a widget lives in shared/ or above (docs/ARCHITECTURE.md, \"Layers\")"
