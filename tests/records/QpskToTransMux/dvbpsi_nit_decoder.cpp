// The suites of the NIT builders share one libdvbpsi front end.
#include "z/nit/dvbpsi_nit.cpp"
