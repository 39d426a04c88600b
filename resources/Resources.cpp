// The compiled-in artwork is attached to this library by qt_add_resources; Qt registers it when the
// program starts, so nothing needs calling here.
