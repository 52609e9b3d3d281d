#include "framework/UGnSesion.h"

QString gStPermConsulta;
QString gStPermEjecucion;
bool gBoTodosLosCampos = false;
