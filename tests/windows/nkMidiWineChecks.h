// The checks of nkMidi's Win32 services that nkMidiWineTest runs under wine.
#pragma once

void CheckMidiInput();
void CheckIniFile();
void CheckServices();
void CheckLinkWatch();
