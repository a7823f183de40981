create bitmap index sales_amount_bx on sales (amount) local nologging
