#pragma once

class THauptmenue;

// Gives every main-menu button its window and connects the modules' hooks to each other
// (the libraries cannot link upwards). Called once at the start, before the login.
void Fensteranmelden(THauptmenue &menue);
