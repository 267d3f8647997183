' The global report script: loaded into the engine before each report's own
' script, so that what every report shares is written once, here.
