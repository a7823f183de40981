#pragma once

class EmulatorDatabase;

// HTP and OWA as far as a block builds a page outside a web server: HTP.P, PRINT and PRN append to
// the session's page buffer, OWA.GET_PAGE hands its lines out (and takes them from the buffer), and
// OWA.NUM_CGI_VARS is a session variable the caller sets.
void registerHtpPackage(EmulatorDatabase &database);
