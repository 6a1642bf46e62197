// The dialog helper's command line, written by the AudioSuite editor:
//
//     DialogHelper --help [--helpid N]          a help page (N defaults to 100)
//     DialogHelper --info [--showknoboption]    the information dialog
//
// Long options only: "helpname" and "host" take an argument and are ignored,
// "helpid" takes the help number, "info" and "help" choose the mode (the last
// one given wins), "showknoboption" sets the knob flag. The first option may
// also be written with a single dash ("-info"); every later one needs two.
// An option the parser does not know changes nothing; the C library's parser
// prints its own complaint about it on standard error.
#pragma once

enum class CHelperMode { kNone, kInfo, kHelp };

struct CHelperOptions {
    CHelperMode mode = CHelperMode::kNone;
    int helpId = 100;
    bool knobFlag = false;
};

// Parses argv[1..argc-1] (argv[0] is the program). Reorders argv as the C
// library's option parser does; may be called again for another command line.
CHelperOptions ParseHelperOptions(int argc, char** argv);

// A help number from its text: the decimal number it starts with, held to
// the range of int; 0 when the text does not start with a number.
int HelpNumber(const char* text);
