select text from user_errors
