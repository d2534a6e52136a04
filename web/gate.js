// Serves only the suite's public web site; in the program it does nothing.
