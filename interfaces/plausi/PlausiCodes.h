// Result codes of the attribute value checker. They cross the interface and
// keep their numbers: 10000 is success, 10016 says the text was taken over
// unchecked, every other code names a failure; 10002 and 10012 are never given.
#pragma once

enum PlausiCode : long {
  PLAUSI_OK = 10000,              // converted, or nothing to convert
  PLAUSI_E_METHOD = 10001,        // no method, an interface or record of it missing, or no work copy
  PLAUSI_UNUSED_10002 = 10002,
  PLAUSI_E_BOOLEAN = 10003,       // not a boolean value
  PLAUSI_E_VALUELIST = 10004,     // not a value of the attribute type's list
  PLAUSI_E_DOUBLE = 10005,        // not a floating number
  PLAUSI_E_LONG = 10006,          // not an integer
  PLAUSI_E_BELOWMIN = 10007,      // below the attribute type's minimum
  PLAUSI_E_ABOVEMAX = 10008,      // above the maximum, or above the largest period
  PLAUSI_E_DATE = 10009,          // not a date
  PLAUSI_E_TIME = 10010,          // not a time
  PLAUSI_E_DATETIME = 10011,      // not a date and time
  PLAUSI_UNUSED_10012 = 10012,
  PLAUSI_E_WEBLINK = 10013,       // not a web link
  PLAUSI_E_FILELINK = 10014,      // no such file, wildcards, or too long for a path
  PLAUSI_E_MAILLINK = 10015,      // not a mail link
  PLAUSI_UNCHECKED = 10016,       // taken over without any check
  PLAUSI_E_UNITNUMBER = 10017,    // not a number with a unit
  PLAUSI_E_ITEMKIND = 10018,      // neither model, object definition nor connection definition
};

// GetAttrValueText answers 0 when done and this when not.
constexpr long kPlausiValueTextFailed = 1;

constexpr long PLAUSI_FIRST_CODE = PLAUSI_OK;
constexpr long PLAUSI_LAST_CODE = PLAUSI_E_ITEMKIND;

// The text that names the largest time period.
#define PLAUSI_LARGEST_PERIOD "9997y99w99d99h99m99s"
