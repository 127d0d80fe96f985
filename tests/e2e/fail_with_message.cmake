# Fails with the message it is given: the stand-in for a test whose tools are missing.
message(FATAL_ERROR "${MESSAGE}")
